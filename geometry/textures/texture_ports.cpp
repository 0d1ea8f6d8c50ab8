/*
 * Holds the installed hook table, through which SetTextureRecordFlags has a record's surfaces
 * reclassified.
 */
#include "geometry/textures/texture_ports.h"

namespace orv::geometry {

namespace {
TexturePorts g_ports;
}  // namespace

const TexturePorts& GetTexturePorts() { return g_ports; }
void SetTexturePorts(const TexturePorts& ports) { g_ports = ports; }

}  // namespace orv::geometry
