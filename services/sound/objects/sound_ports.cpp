/*
 * Keeps the engine's one port table, which is replaced whole.
 */
#include "services/sound/objects/sound_ports.h"

namespace orv::services::sound {

namespace {
SoundPorts g_ports;
}  // namespace

const SoundPorts& GetSoundPorts() { return g_ports; }
// Assigns in place, so references fetched earlier see the new ports.
void SetSoundPorts(const SoundPorts& ports) { g_ports = ports; }

}  // namespace orv::services::sound
