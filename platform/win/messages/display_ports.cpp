/*
 * Holds the one process-wide set of ports, headless until SetDisplayPorts replaces it whole.
 */
#include "platform/win/messages/display_ports.h"

namespace orv::platform::win {

namespace {
DisplayPorts g_ports;
}  // namespace

const DisplayPorts& GetDisplayPorts() { return g_ports; }
void SetDisplayPorts(const DisplayPorts& ports) { g_ports = ports; }

}  // namespace orv::platform::win
