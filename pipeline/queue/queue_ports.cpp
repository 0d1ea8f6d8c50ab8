/*
 * Holds the single set of ports, which installing replaces as a whole.
 */
#include "pipeline/queue/queue_ports.h"

namespace orv::pipeline {
namespace {
QueuePorts g_ports;
}

const QueuePorts& GetQueuePorts() { return g_ports; }
void SetQueuePorts(const QueuePorts& ports) { g_ports = ports; }

}  // namespace orv::pipeline
