/*
 * Holds the one set of ports, handed out by reference and replaced as a whole.
 */
#include "services/console/console_ports.h"

namespace orv::services::console {

namespace {
ConsolePorts g_ports;
}  // namespace

const ConsolePorts& GetConsolePorts() { return g_ports; }
void SetConsolePorts(const ConsolePorts& ports) { g_ports = ports; }

}  // namespace orv::services::console
