/*
 * Holds the process-wide callback table; setting copies it whole, and readers get a reference.
 */
#include "physics/core/executor_ports.h"

namespace orv::physics {
namespace {

ExecutorPorts g_ports;

}  // namespace

const ExecutorPorts& GetExecutorPorts() { return g_ports; }
void SetExecutorPorts(const ExecutorPorts& ports) { g_ports = ports; }

}  // namespace orv::physics
