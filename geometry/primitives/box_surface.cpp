/*
 * Keeps one cube surface that belongs to no mesh and hands its buffers and counts to the renderer.
 * Creation builds the cube in a temporary mesh, detaches the surface and remembers it with the
 * current surface-deletion count. Later reads compare that count first, so a pointer from before a
 * mass deletion is dropped, not followed.
 */
#include "geometry/primitives/box_surface.h"

#include "geometry/materials/entity_material_tree.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/primitives/primitive_builders.h"
#include "render/core/renderer_ports.h"

namespace orv::geometry {
namespace {

SurfaceRecord* g_box = nullptr;
std::uint32_t g_madeUnder = 0;  // AllSurfacesDeletedCount when it was made

}  // namespace

bool CreateBuiltInCubeSurface() {
    MeshEntity* mesh = CreateMesh(nullptr);
    if (mesh == nullptr) return false;
    if (BuildCubeGeometry(mesh, 0, true) == nullptr || mesh->meshData == nullptr) {
        DestroyMeshEnt(*mesh);
        return false;
    }
    UpdateEntMeshDataLock(*mesh, true, true);
    SurfaceRecord* box = MeshSurfaceAt(*mesh->meshData, 0);
    // Detached before the mesh is destroyed, so that the surface outlives it.
    if (box != nullptr) DetachSurfaceFromMeshData(*mesh->meshData, 0, false);
    DestroyMeshEnt(*mesh);
    if (box == nullptr) return false;
    g_box = box;
    g_madeUnder = AllSurfacesDeletedCount();
    return true;
}

SurfaceRecord* BuiltInCubeSurface() {
    if (g_box != nullptr && g_madeUnder != AllSurfacesDeletedCount()) g_box = nullptr;
    return g_box;
}

// On false, out is left untouched.
bool PrepareBoxSurface(render::core::BoxSurface& out) {
    SurfaceRecord* box = BuiltInCubeSurface();
    if (box == nullptr || !SyncSurfaceGpuBuffers(*box)) return false;
    out.vertices = box->vertexBuffer;
    out.indices = box->indexBuffer;
    out.vertexCount = box->vertexCount;
    out.triangleCount = box->triangleCount;
    out.material = platform::d3d9::Material9{};
    return true;
}

}  // namespace orv::geometry
