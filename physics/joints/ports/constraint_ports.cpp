/*
 * Holds one process-wide port table, which starts with the fallbacks and is replaced whole.
 */
#include "physics/joints/ports/constraint_ports.h"

namespace orv::physics {
namespace {

ConstraintPorts g_ports;

}  // namespace

const ConstraintPorts& GetConstraintPorts() { return g_ports; }
void SetConstraintPorts(const ConstraintPorts& ports) { g_ports = ports; }

}  // namespace orv::physics
