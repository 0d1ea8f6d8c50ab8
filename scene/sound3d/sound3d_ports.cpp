/*
 * Holds the one set of ports, fallbacks until SetSound3DPorts replaces it, which EmitSoundEnt
 * reads at every emission.
 */
#include "scene/sound3d/sound3d_ports.h"

namespace orv::scene {

namespace {
Sound3DPorts g_ports;
}  // namespace

const Sound3DPorts& GetSound3DPorts() { return g_ports; }
void SetSound3DPorts(const Sound3DPorts& ports) { g_ports = ports; }

}  // namespace orv::scene
