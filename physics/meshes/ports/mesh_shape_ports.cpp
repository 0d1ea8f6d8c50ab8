/*
 * Holds the single port table, with do-nothing defaults until SetMeshShapePorts replaces it whole.
 */
#include "physics/meshes/ports/mesh_shape_ports.h"

namespace orv::physics {
namespace {

MeshShapePorts g_ports;

}  // namespace

const MeshShapePorts& GetMeshShapePorts() { return g_ports; }
void SetMeshShapePorts(const MeshShapePorts& ports) { g_ports = ports; }

}  // namespace orv::physics
