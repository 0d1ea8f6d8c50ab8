// The 2D plane: a unit plane turned to face the 2D camera and stretched to its width and height,
// placed in a viewport's 2D world over the 2D items made before it.
#include "geometry/editing/surface_editing.h"
#include "geometry/materials/entity_material_tree.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/primitives/primitive_builders.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"
#include "scene/view/create_2d.h"

namespace orv::geometry {

MeshEntity* CreatePlane2D(float x, float y, float width, float height, scene::ViewportRecord* viewport,
                          std::int32_t segments) {
    scene::WorldRecord* world = scene::World2DFor(viewport);
    if (world == nullptr) return nullptr;
    MeshEntity* mesh = CreateMesh(nullptr);
    if (mesh == nullptr) return nullptr;
    if (BuildPlaneGeometry(mesh, 1.0f, 1.0f, segments) == nullptr) {
        DestroyMeshEnt(*mesh);
        return nullptr;
    }
    UpdateEntMeshDataLock(*mesh, true, true);
    UpdateEntZFlags(*mesh, 1, true);
    UpdateEntCulling(*mesh, 2, true);
    UpdateEntFullBright(*mesh, true, true);
    // Moved to x, y 0..1 and z -1..0, turned by pitch 90 and stretched: x 0..width, y 0..height, z 0.5.
    const float offset[3] = {0.5f, 0.5f, -0.5f};
    const float turn[3] = {90.0f, 0.0f, 0.0f};
    const float stretch[3] = {width, height, 1.0f};
    for (std::uint32_t i = 0; i < mesh->meshData->surfaceCount; ++i) {
        SurfaceRecord& surface = *MeshSurfaceAt(*mesh->meshData, i);
        TranslateSurface(surface, offset);
        RotateSurfaceVertices(surface, turn);
        ScaleSurfaceVertices(surface, stretch);
    }
    scene::SetEntPosition(*mesh, {x, y, 0.0f}, false);
    mesh->order = ++scene::Scene().items2D;
    scene::PlaceIn2DWorld(*mesh, *world);
    return mesh;
}

}  // namespace orv::geometry
