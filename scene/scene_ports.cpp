/*
 * Holds one port table; installing replaces all its members at once.
 */
#include "scene/scene_ports.h"

namespace orv::scene {

namespace {
ScenePorts g_ports;
}  // namespace

const ScenePorts& GetScenePorts() { return g_ports; }
void SetScenePorts(const ScenePorts& ports) { g_ports = ports; }

}  // namespace orv::scene
