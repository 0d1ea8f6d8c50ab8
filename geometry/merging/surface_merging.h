#pragma once
// Compacting a mesh's surfaces so that it draws with few batches, after a model is loaded or before
// it is saved. Merging by brush appends every later surface whose brush equals an earlier one to
// that earlier surface; the palette rebuild remakes all of a skinned mesh's surfaces as palette
// batches whose bones fit the device's bone palette. A failed rebuild leaves the mesh as it was.
#include "scene/entities/entity_record.h"

namespace orv::geometry {

struct SurfaceRecord;

// For a plain mesh entity: every surface's render class and triangle count are refreshed, and
// (unless the entity file flags forbid merging) each later opaque surface with an equal brush is
// merged into the first such surface and destroyed, as is every empty one. With `recursive` also
// every child, after the entity. Entities that are no plain mesh are passed over.
void MergeMeshSurfacesByBrush(scene::EntityRecord& entity, bool recursive);

// For a plain mesh entity: rebuilds its surfaces as palette batches (one brush each, at most the
// palette limit of bones, more bones to an overflow batch; opaque surfaces with equal brushes share
// batches, transparent ones never do). False, with the mesh unchanged, without a DX window or
// memory. With `recursive` then every child; the result is false when any rebuild failed.
bool MergeSkinnedMeshSurfaces(scene::EntityRecord& entity, bool recursive);

// For each mesh of the tree, the entity first and then its children in order: the palette rebuild
// when a surface has bones bound, else merging by brush. Failures are not reported.
void CompactTreeSurfaces(scene::EntityRecord& entity);

}  // namespace orv::geometry
