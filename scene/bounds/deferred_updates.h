#pragma once
// The deferred updates: queued entities (MarkEntDirty) get their boxes rebuilt once per rendering
// step, children first, and on demand by the bounding queries.
#include <cstdint>

#include "render/math/math_types.h"

namespace orv::scene {

struct EntityRecord;

// Runs the entity's queued children, then the entity's own work bits.
void ApplyEntDeferredUpdates(EntityRecord& entity);
// The main-loop step's part: every queued top-level entity, until none is left.
void RunDeferredUpdates();
// A queued entity's update now, and out of its queue.
void ApplyQueuedEntNow(EntityRecord& entity);

// The bounding query of a set (type 2 mesh, 6 sound): the children box, widened by the entity's own
// mesh or range box when type names its kind; with global, the axis-aligned hull of that box turned
// by the world matrix. Zeros when there is no valid box.
void GetEntBoundingBox(EntityRecord& entity, render::Vector3& low, render::Vector3& high, std::int32_t type,
                       bool global);

}  // namespace orv::scene
