/*
 * Holds the bone steps in one object, which starts as the plain steps until SetEditingPorts
 * replaces it whole.
 */
#include "geometry/editing/editing_ports.h"

namespace orv::geometry {

namespace {
EditingPorts g_ports;
}  // namespace

const EditingPorts& GetEditingPorts() { return g_ports; }
void SetEditingPorts(const EditingPorts& ports) { g_ports = ports; }

}  // namespace orv::geometry
