/*
 * Holds the one installed set of bone ports, which starts as the fallbacks.
 */
#include "scene/bones/bone_ports.h"

namespace orv::scene {

namespace {
BonePorts g_ports;
}  // namespace

const BonePorts& GetBonePorts() { return g_ports; }
void SetBonePorts(const BonePorts& ports) { g_ports = ports; }

}  // namespace orv::scene
