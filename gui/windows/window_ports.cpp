/*
 * Keeps the one process-wide set of window ports and replaces it whole.
 */
#include "gui/windows/window_ports.h"

namespace orv::gui {

namespace {
WindowPorts g_ports;
}  // namespace

const WindowPorts& GetWindowPorts() { return g_ports; }
void SetWindowPorts(const WindowPorts& ports) { g_ports = ports; }

}  // namespace orv::gui
