/*
 * Holds the four port tables as file-local globals that start with the fallbacks. A setter
 * replaces the whole table by copy, so changing one member means starting from the current table.
 * Getters return references to the globals, so a later install shows through them.
 */
#include "scene/view/view_ports.h"

namespace orv::scene {

namespace {
LightPorts g_lightPorts;
ViewQueryPorts g_viewQueryPorts;
ViewShaderPorts g_viewShaderPorts;
RenderTexturePorts g_renderTexturePorts;
}  // namespace

const LightPorts& GetLightPorts() { return g_lightPorts; }
void SetLightPorts(const LightPorts& ports) { g_lightPorts = ports; }

const ViewQueryPorts& GetViewQueryPorts() { return g_viewQueryPorts; }
void SetViewQueryPorts(const ViewQueryPorts& ports) { g_viewQueryPorts = ports; }

const ViewShaderPorts& GetViewShaderPorts() { return g_viewShaderPorts; }
void SetViewShaderPorts(const ViewShaderPorts& ports) { g_viewShaderPorts = ports; }

const RenderTexturePorts& GetRenderTexturePorts() { return g_renderTexturePorts; }
void SetRenderTexturePorts(const RenderTexturePorts& ports) { g_renderTexturePorts = ports; }

}  // namespace orv::scene
