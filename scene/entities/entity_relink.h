#pragma once
// The entity's side of moving it in the hierarchy: what a relink detaches and restores (physics,
// the deferred-update queue, the matrix caches, the previous transform), parents, worlds, z-groups
// and visibility.
#include <cstdint>

namespace orv::scene {

struct EntityRecord;
struct SceneRoot;

// The first half of every relink and of destruction.
void DetachEntFromParent(EntityRecord& entity);
// The second half of every relink.
void AfterRelinkEnt(EntityRecord& entity);

// The SetEntParent core: with keepGlobal the entity keeps its world position and rotation.
void ReparentEnt(EntityRecord& entity, EntityRecord* parent, bool keepGlobal);
// The SetEntWorld core: to another world the entity leaves its parent and becomes top-level there.
void MoveEntToWorld(EntityRecord& entity, SceneRoot& world);
// The ReleaseEntChildren core: kill, or make each child top-level keeping its world transform.
void ReleaseEntChildren(EntityRecord& entity, bool kill);

// Children first (each recursively), then the entity itself.
void ApplyEntZGroup(EntityRecord& entity, std::int32_t programZ, bool recursive);
void ApplyEntVisibility(EntityRecord& entity, bool visible, bool recursive);

// The index-th child in link order; null past the end.
EntityRecord* GetEntChildAt(const EntityRecord& entity, std::uint32_t index);
// The world of the entity's top-level ancestor.
SceneRoot* WorldOfEnt(const EntityRecord& entity);

}  // namespace orv::scene
