/*
 * Holds the one shared set of 3D text-measuring functions, replaced as a whole.
 */
#include "gui/fonts/font_ports.h"

namespace orv::gui {

namespace {
FontPorts g_ports;
}  // namespace

const FontPorts& GetFontPorts() { return g_ports; }
void SetFontPorts(const FontPorts& ports) { g_ports = ports; }

}  // namespace orv::gui
