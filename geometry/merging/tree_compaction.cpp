// Compacting every mesh of an entity tree.
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"

namespace orv::geometry {
namespace {

// Walks an entity tree, each parent before its children, and chooses a merge for each mesh by its
// surfaces' bones. Both merges are called without recursion, because the walk visits the children
// itself.
bool AnySurfaceHasBones(const MeshData& mesh) {
    for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i)
        if (MeshSurfaceAt(mesh, i)->boundBoneCount > 0) return true;
    return false;
}

}  // namespace

void CompactTreeSurfaces(scene::EntityRecord& entity) {
    if (MeshEntity* mesh = AsMesh(&entity); mesh != nullptr && mesh->meshData != nullptr) {
        // One surface with bones sends the whole mesh, its boneless surfaces included, to the
        // palette rebuild.
        if (AnySurfaceHasBones(*mesh->meshData)) {
            MergeSkinnedMeshSurfaces(entity, false);
        } else {
            MergeMeshSurfacesByBrush(entity, false);
        }
    }
    scene::ForEachChild(entity, [](scene::EntityRecord& child) { CompactTreeSurfaces(child); });
}

}  // namespace orv::geometry
