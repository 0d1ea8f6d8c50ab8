// The whole-mesh operations over the surface operations of editing and shading.
#include "geometry/operations/mesh_operations.h"

#include <vector>

#include "geometry/editing/surface_editing.h"
#include "geometry/meshes/mesh_tree_walk.h"
#include "geometry/shading/surface_material.h"
#include "geometry/shading/surface_normals.h"
#include "geometry/shading/surface_tangents.h"
#include "geometry/shading/vertex_weights.h"

namespace orv::geometry {

namespace {

// The tree walk over each geometry once: instances that share it would otherwise see a flip
// applied as many times as the subtree holds them.
template <class Apply>
void ForEachTreeMeshData(scene::EntityRecord& entity, bool recursive, Apply&& apply) {
    // Geometries already handled, told apart by pointer. The list lives for one call, so a second
    // command on the same subtree acts on them again.
    std::vector<MeshData*> done;
    ForEachTreeMesh(entity, recursive, [&](MeshEntity& mesh) {
        // The return leaves only the lambda for this mesh, so the walk goes on to the next one.
        // With three instances of one geometry, the first runs apply and the other two stop here.
        for (const MeshData* seen : done)
            if (seen == mesh.meshData) return;
        done.push_back(mesh.meshData);
        ForEachMeshDataSurface(*mesh.meshData, apply);
    });
}

}  // namespace

void FitMeshData(MeshData& mesh, const float position[3], const float size[3], bool uniform) {
    // The ratios and the offset below both come from the box, so it has to match the current
    // vertices before it is read.
    RefreshMeshBounding(mesh);
    const float* low = mesh.box.low;
    const float* high = mesh.box.high;
    float ratio[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = high[axis] - low[axis];
        // A flat axis has no extent to divide by; 1.0 leaves its coordinates unscaled, and it
        // still counts in the uniform mean.
        ratio[axis] = extent == 0.0f ? 1.0f : size[axis] / extent;
    }
    if (uniform) {
        // The mean keeps the proportions but need not meet the requested size on any axis. Extents
        // 2, 4, 1 fitted to 4, 4, 4 give ratios 2, 1, 4 and a mean of about 2.33, so the width
        // ends near 4.67.
        const float mean = (ratio[0] + ratio[1] + ratio[2]) * 0.33333334f;
        ratio[0] = ratio[1] = ratio[2] = mean;
    }
    float offset[3];
    // Scaling works about the origin and moves the low corner to ratio * low; the offset carries
    // it on to the position. With low -1, ratio 2 and position 5 the offset is 7, and -2 + 7 = 5.
    // It is worked out before the scale because low points into the mesh's own box, which must
    // still describe the unscaled geometry.
    for (int axis = 0; axis < 3; ++axis) offset[axis] = position[axis] - ratio[axis] * low[axis];
    ScaleMeshData(mesh, ratio);
    TranslateMeshData(mesh, offset);
}

void TranslateMeshData(MeshData& mesh, const float offset[3]) {
    ForEachMeshDataSurface(mesh, [&](SurfaceRecord& s) { TranslateSurface(s, offset); });
}
void RotateMeshData(MeshData& mesh, const float angles[3]) {
    ForEachMeshDataSurface(mesh, [&](SurfaceRecord& s) { RotateSurfaceVertices(s, angles); });
}
void ScaleMeshData(MeshData& mesh, const float scale[3]) {
    ForEachMeshDataSurface(mesh, [&](SurfaceRecord& s) { ScaleSurfaceVertices(s, scale); });
}
void PaintMeshData(MeshData& mesh, const BrushRecord& brush) {
    ForEachMeshDataSurface(mesh, [&](SurfaceRecord& s) { PaintSurfaceWithBrush(s, brush); });
}

void FlipEntMeshes(scene::EntityRecord& entity, bool recursive) {
    ForEachTreeMeshData(entity, recursive, [](SurfaceRecord& s) { FlipSurfaceFaces(s); });
}
void FlipEntMeshNormals(scene::EntityRecord& entity, bool recursive) {
    ForEachTreeMeshData(entity, recursive, [](SurfaceRecord& s) { FlipSurfaceNormals(s); });
}
void UpdateEntMeshNormals(scene::EntityRecord& entity, bool smooth, float angle, bool recursive) {
    ForEachTreeMeshData(entity, recursive, [&](SurfaceRecord& s) { RecalculateSurfaceNormals(s, smooth, angle); });
}
void UpdateEntMeshTangents(scene::EntityRecord& entity, bool split, bool recursive) {
    ForEachTreeMeshData(entity, recursive, [&](SurfaceRecord& s) { UpdateSurfaceTangents(s, split); });
}
void UpdateEntMeshWeights(scene::EntityRecord& entity, bool recursive) {
    ForEachTreeMeshData(entity, recursive, [](SurfaceRecord& s) {
        for (std::uint32_t v = 0; v < s.vertexCount; ++v) ClampVertexWeights(s, v);
    });
}

}  // namespace orv::geometry
