/*
 * Keeps the one installed port table; installing copies over all of it.
 */
#include "scene/tracks/track_ports.h"

namespace orv::scene {

namespace {
TrackPorts g_ports;
}  // namespace

const TrackPorts& GetTrackPorts() { return g_ports; }
void SetTrackPorts(const TrackPorts& ports) { g_ports = ports; }

}  // namespace orv::scene
