#pragma once
// Entity copies: a new entity of the source's kind with its kind settings, name, tracks and playback
// state, transform, custom children boxes, parent, z-group, visibility and physics, and optionally
// copies of all its descendants. A plain copy of a mesh shares the source's geometry as one more
// instance. A mapped copy (CopyMesh, and the model writer's copy of a tree) records every copy it
// makes in the copy map, gives each copied mesh geometry of its own and afterwards rebinds the bone
// slots of the copied surfaces from the source's bones to their copies.
#include <cstdint>

#include "base/intrusive_list.h"
#include "scene/entities/entity_record.h"

namespace orv::geometry {

// The CopyEnt core: null (nothing left behind) when any part of the copy cannot be made or no DX
// window exists.
scene::EntityRecord* CloneEnt(scene::EntityRecord& source, bool recursive);
// The CopyMesh core: CloneEnt with the copy map on, then the bone slots of the copied meshes rebound
// to the copies of their bones, then the map emptied.
scene::EntityRecord* CloneEntWithMap(scene::EntityRecord& source, bool recursive);
// During a mapped copy: the copy made of `entity`; when none was made yet but an ancestor was
// copied, a copy made now (without children) under the copy of its parent. Null when no ancestor
// was copied.
scene::EntityRecord* GetEntCopyInMap(scene::EntityRecord& entity);

// The sources copied during the current mapped copy, linked through their copy links.
IntrusiveList<scene::EntityRecord>& CopyMap();

// Rebinds every bound slot of the surfaces of the meshes in the bone-remap list to the copy of its
// bone (GetEntCopyInMap) with the slot's own offset, or empties it when the bone has no copy; each
// mesh then leaves the list.
void RemapCopiedSurfaceBones();

}  // namespace orv::geometry
