/*
 * Holds the one installed set of bounds ports, which starts as the fallbacks.
 */
#include "scene/bounds/bounds_ports.h"

namespace orv::scene {

namespace {
BoundsPorts g_ports;
}  // namespace

const BoundsPorts& GetBoundsPorts() { return g_ports; }
void SetBoundsPorts(const BoundsPorts& ports) { g_ports = ports; }

}  // namespace orv::scene
