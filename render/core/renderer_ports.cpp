/*
 * Keeps the single set of renderer ports; installing one copies over every member.
 */
#include "render/core/renderer_ports.h"

namespace orv::render::core {

namespace {
RendererPorts g_ports;
}  // namespace

const RendererPorts& GetRendererPorts() { return g_ports; }
void SetRendererPorts(const RendererPorts& ports) { g_ports = ports; }

}  // namespace orv::render::core
