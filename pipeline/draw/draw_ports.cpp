/*
 * Holds the single installed set of ports, with the fallbacks in place until SetDrawPorts.
 */
#include "pipeline/draw/draw_ports.h"

namespace orv::pipeline {
namespace {
DrawPorts g_ports;
}

const DrawPorts& GetDrawPorts() { return g_ports; }
void SetDrawPorts(const DrawPorts& ports) { g_ports = ports; }

}  // namespace orv::pipeline
