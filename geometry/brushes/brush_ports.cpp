/*
 * Keeps one set of shader ports for all callers, replaced as a whole.
 */
#include "geometry/brushes/brush_ports.h"

namespace orv::geometry {

namespace {
BrushPorts g_ports;
}  // namespace

const BrushPorts& GetBrushPorts() { return g_ports; }
void SetBrushPorts(const BrushPorts& ports) { g_ports = ports; }

}  // namespace orv::geometry
