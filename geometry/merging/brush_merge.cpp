// Merging a mesh's surfaces by brush.
#include "geometry/editing/surface_editing.h"
#include "geometry/merging/load_flags.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"

namespace orv::geometry {
namespace {

// Merges the surfaces of a mesh by brush, for one entity or a whole tree. Each opaque surface in
// turn absorbs the later ones that MergeSurfaceInto accepts, so surfaceCount can shrink during the
// loops and is read afresh each time. The surfaces that remain are refreshed even when merging is
// switched off.
void MergeMeshDataByBrush(MeshData& mesh) {
    const bool mergeAllowed = (EntFileFlags() & kLoadNoMerge) == 0;
    for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i) {
        SurfaceRecord& surface = *MeshSurfaceAt(mesh, i);
        ClassifySurfaceRender(surface);
        // Reads the flag that the classification just above has brought up to date.
        if (mergeAllowed && (surface.flags & kSurfTransparent) == 0) {
            std::uint32_t j = i + 1;
            while (j < mesh.surfaceCount) {
                SurfaceRecord* later = MeshSurfaceAt(mesh, j);
                ClassifySurfaceRender(*later);
                SyncSurfaceTriangleCount(*later);
                // A merged or empty surface is destroyed and the next one takes its index.
                if (!MergeSurfaceInto(surface, later)) ++j;
            }
        }
        // Classified again because merging may have changed what the surface holds.
        ClassifySurfaceRender(surface);
        SyncSurfaceTriangleCount(surface);
        MarkSurfaceBoundsStale(surface);
        InvalidateSurfaceVertexCaches(surface);
    }
}

}  // namespace

void MergeMeshSurfacesByBrush(scene::EntityRecord& entity, bool recursive) {
    // Mesh data of another kind is left alone, but the children are still visited.
    if (MeshEntity* mesh = AsMesh(&entity); mesh != nullptr && mesh->meshData != nullptr && mesh->meshData->kind == 0)
        MergeMeshDataByBrush(*mesh->meshData);
    if (recursive)
        scene::ForEachChild(entity, [](scene::EntityRecord& child) { MergeMeshSurfacesByBrush(child, true); });
}

}  // namespace orv::geometry
