#pragma once
// Custom children bounding: a program can fix an entity's children box of one set itself; while the
// set is custom the deferred update keeps the stored box. The same functions read the children box
// after bringing every pending bounding change up to date. Sets are named by type: 2 the mesh set,
// 6 the sound-range set; any other type names no set (setters do nothing, getters give 0).
#include <cstdint>

#include "render/math/math_types.h"

namespace orv::scene {

struct EntityRecord;

// The six stored values of a children box.
enum BoxComponent : int { kLowX, kLowY, kLowZ, kHighX, kHighY, kHighZ };

// Brings boxes up to date before a children box is read or replaced: stale surface and mesh boxes
// first, then the entity's own pending deferred update when it is queued.
void FlushPendingBounding(EntityRecord& entity);

// Turns the set's custom box on (it starts as the computed children box) or off (the next deferred
// update rebuilds the own box from it).
void UpdateEntCustomChildrenBounding(EntityRecord& entity, bool on, std::int32_t type);
bool IsEntCustomChildrenBounding(const EntityRecord& entity, std::int32_t type);
// Stores low and high as the set's children box and children swept box when the set is custom;
// otherwise only flushes and queues the entity.
void UpdateEntChildrenBounding(EntityRecord& entity, const render::Vector3& low, const render::Vector3& high,
                               std::int32_t type);
// One value of both boxes, as UpdateEntChildrenBounding.
void SetEntChildrenBoundingValue(EntityRecord& entity, BoxComponent component, float value, std::int32_t type);
// The set's children box after a flush, or zeros when it is invalid; low and high are left alone
// for a type that names no set. The entity stays queued for an own-box rebuild of the set.
void ReadEntChildrenBounding(EntityRecord& entity, render::Vector3& low, render::Vector3& high, std::int32_t type);
// One stored value of the set's children box, valid or not (0 for a type that names no set).
float GetEntChildrenBoundingValue(EntityRecord& entity, BoxComponent component, std::int32_t type);

}  // namespace orv::scene
