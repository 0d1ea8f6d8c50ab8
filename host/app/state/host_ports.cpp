/*
 * Holds the one set of ports, which SetHostPorts replaces whole.
 */
#include "host/app/state/host_ports.h"

namespace orv::host {

namespace {
HostPorts g_ports;
}  // namespace

const HostPorts& GetHostPorts() { return g_ports; }
void SetHostPorts(const HostPorts& ports) { g_ports = ports; }

}  // namespace orv::host
