// The collision-group commands.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/collision_groups.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/collision_groups.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"

namespace orv::cmd {

// The last three arguments play no part.
void SetCollisions(std::int32_t group1, std::int32_t group2, std::int32_t, std::int32_t, std::int32_t) {
    physics::SetCollisions(group1, group2);
}

void ClearCollisions() { physics::ClearCollisions(); }

void CollisionEnt(std::uintptr_t handle, std::int32_t group, std::int32_t recursive) {
    scene::EntityRecord& entity = *FromHandle<scene::EntityRecord>(handle);
    // Group 32 is the highest kept; 33 or -1 takes the body away as 0 does.
    if (group < 0 || group > physics::kCollisionGroups) group = 0;
    physics::ApplyEntCollisionGroup(entity, group, recursive != 0);
    // The new body takes the entity's scale.
    scene::SceneState& state = scene::Scene();
    // ApplyEntCollisionGroup refreshes the scale of the children in a recursive call but not of
    // the entity it was given, so that is done here, even when the group did not change.
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    scene::SetEntScale(entity, entity.scale);
    state.scaleSync = saved;
}

// The group is stored even when no body could be made, so a value other than 0 does not prove that
// the entity has one.
std::int32_t CollisionEntID(std::uintptr_t handle) { return FromHandle<scene::EntityRecord>(handle)->collisionGroup; }

void RunCollision() {}

}  // namespace orv::cmd
