/*
 * Keeps the process-wide port table, which holds the fallbacks until SetFacadePorts replaces it
 * whole.
 */
#include "render/facade/device/facade_ports.h"

namespace orv::render::facade {

namespace {
FacadePorts g_ports;
}  // namespace

const FacadePorts& GetFacadePorts() { return g_ports; }
void SetFacadePorts(const FacadePorts& ports) { g_ports = ports; }

}  // namespace orv::render::facade
