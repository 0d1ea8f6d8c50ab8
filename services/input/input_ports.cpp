/*
 * Holds the one installed port set; installing replaces the whole set by copy.
 */
#include "services/input/input_ports.h"

namespace orv::services::input {

namespace {
InputPorts g_ports;
}  // namespace

const InputPorts& GetInputPorts() { return g_ports; }
void SetInputPorts(const InputPorts& ports) { g_ports = ports; }

}  // namespace orv::services::input
