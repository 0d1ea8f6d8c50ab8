#pragma once
// The mesh-shape operations of a mesh entity: its triangles as a static tree shape or, dynamic, as
// a convex shape; other kinds of entity are ignored. An entity keeps at most one mesh shape.
#include "scene/entities/entity_record.h"

namespace orv::physics {

void AttachEntMeshShape(scene::EntityRecord& entity, bool dynamic, bool recursive);

}  // namespace orv::physics
