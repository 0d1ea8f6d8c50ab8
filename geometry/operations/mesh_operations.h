#pragma once
// Whole-mesh operations: one surface operation on every surface of a mesh's geometry, in index
// order with the count read again after each surface. Every instance of the geometry sees the
// change. The entity-tree forms walk a subtree children first and reach each geometry once, so an
// operation that is not idempotent (flipping) acts once on geometry that several entities share.
#include <cstdint>

#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_record.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {

// Calls apply(surface) for every surface of the geometry.
template <class Apply>
void ForEachMeshDataSurface(MeshData& mesh, Apply&& apply) {
    for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i) {
        if (SurfaceRecord* surface = MeshSurfaceAt(mesh, i)) apply(*surface);
    }
}

// Places the geometry's box (custom box when on) with its low corner at `position` and the size
// `size`: per axis the ratio size / extent (1.0 for a flat axis), with `uniform` the mean of the
// three ratios on every axis; every surface is scaled, then every surface moved.
void FitMeshData(MeshData& mesh, const float position[3], const float size[3], bool uniform);

void TranslateMeshData(MeshData& mesh, const float offset[3]);
// Pitch, yaw, roll in degrees.
void RotateMeshData(MeshData& mesh, const float angles[3]);
void ScaleMeshData(MeshData& mesh, const float scale[3]);
void PaintMeshData(MeshData& mesh, const BrushRecord& brush);

// The entity-tree forms: with `recursive` every child first, each recursively; then the entity
// itself when it is a mesh. Each geometry of the walk is processed once.
void FlipEntMeshes(scene::EntityRecord& entity, bool recursive);
void FlipEntMeshNormals(scene::EntityRecord& entity, bool recursive);
void UpdateEntMeshNormals(scene::EntityRecord& entity, bool smooth, float angle, bool recursive);
void UpdateEntMeshTangents(scene::EntityRecord& entity, bool split, bool recursive);
void UpdateEntMeshWeights(scene::EntityRecord& entity, bool recursive);

}  // namespace orv::geometry
