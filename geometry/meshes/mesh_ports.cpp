/*
 * Keeps the single port table, which starts with the fallbacks and is replaced whole.
 */
#include "geometry/meshes/mesh_ports.h"

namespace orv::geometry {

namespace {
MeshPorts g_ports;
}  // namespace

const MeshPorts& GetMeshPorts() { return g_ports; }
void SetMeshPorts(const MeshPorts& ports) { g_ports = ports; }

}  // namespace orv::geometry
