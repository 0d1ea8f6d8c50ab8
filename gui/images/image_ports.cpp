/*
 * Keeps the one ImagePorts table that callers read by reference.
 */
#include "gui/images/image_ports.h"

namespace orv::gui {

namespace {
ImagePorts g_ports;
}  // namespace

const ImagePorts& GetImagePorts() { return g_ports; }
void SetImagePorts(const ImagePorts& ports) { g_ports = ports; }

}  // namespace orv::gui
