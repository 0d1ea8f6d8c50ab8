/*
 * Holds one port table that installing overwrites in place, so earlier references see the change.
 */
#include "scene/playback/playback_ports.h"

namespace orv::scene {

namespace {
PlaybackPorts g_ports;
}  // namespace

const PlaybackPorts& GetPlaybackPorts() { return g_ports; }
void SetPlaybackPorts(const PlaybackPorts& ports) { g_ports = ports; }

}  // namespace orv::scene
