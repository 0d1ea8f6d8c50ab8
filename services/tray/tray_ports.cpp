/*
 * Keeps the single port table behind the getter and setter.
 */
#include "services/tray/tray_ports.h"

namespace orv::services::tray {

namespace {
TrayPorts g_ports;
}  // namespace

const TrayPorts& GetTrayPorts() { return g_ports; }
// Overwrites in place, so references already handed out see the new ports.
void SetTrayPorts(const TrayPorts& ports) { g_ports = ports; }

}  // namespace orv::services::tray
