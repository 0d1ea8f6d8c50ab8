// The template quad every sprite copies: a 2 x 2 plane without segments turned into the x-y plane,
// facing -z. It is a surface without a mesh, made on demand; deleting every surface (the last DX
// window closing) deletes it with the others, and the next sprite makes it again.
#include "geometry/editing/surface_editing.h"
#include "geometry/materials/entity_material_tree.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/primitives/primitive_builders.h"
#include "geometry/sprites/sprites.h"

namespace orv::geometry {
namespace {

SurfaceRecord* g_template = nullptr;
std::uint32_t g_madeUnder = 0;  // AllSurfacesDeletedCount when it was made

SurfaceRecord* MakeTemplate() {
    MeshEntity* mesh = CreateMesh(nullptr);
    if (mesh == nullptr) return nullptr;
    if (BuildPlaneGeometry(mesh, 2.0f, 2.0f, 0) == nullptr) {
        DestroyMeshEnt(*mesh);
        return nullptr;
    }
    UpdateEntMeshDataLock(*mesh, true, true);
    SurfaceRecord* quad = MeshSurfaceAt(*mesh->meshData, 0);
    DetachSurfaceFromMeshData(*mesh->meshData, 0, false);
    DestroyMeshEnt(*mesh);
    const float turn[3] = {-90.0f, 0.0f, 0.0f};
    RotateSurfaceVertices(*quad, turn);
    return quad;
}

}  // namespace

SurfaceRecord* SpriteTemplate() {
    if (g_template != nullptr && g_madeUnder != AllSurfacesDeletedCount()) g_template = nullptr;
    if (g_template == nullptr) {
        g_template = MakeTemplate();
        g_madeUnder = AllSurfacesDeletedCount();
    }
    return g_template;
}

}  // namespace orv::geometry
