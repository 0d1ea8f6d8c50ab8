// The world gravity commands. The gravity lives in the world record; a world that has its physics
// world gets it posted too (the newest request wins at the next executor run), and one made later
// starts with the record's gravity. A vector argument is the address of three floats.
#include <cmath>
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/world_gravity.h"
#include "physics/core/physics_world.h"
#include "scene/worlds/world_record.h"

namespace orv::cmd {
namespace {

// A non-finite component is refused: the gravity stays as it was.
void Apply(std::uintptr_t handle, render::Vector3 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) return;
    scene::WorldRecord& world = *FromHandle<scene::WorldRecord>(handle);
    world.gravity = gravity;
    if (world.physicsWorld != nullptr) world.physicsWorld->PostGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

}  // namespace

void SetWorldGravity(std::uintptr_t handle, float g) {
    render::Vector3 gravity = FromHandle<scene::WorldRecord>(handle)->gravity;
    gravity.y = -g;
    Apply(handle, gravity);
}

void SetWorldGravityEx(std::uintptr_t handle, float* gravity) { Apply(handle, {gravity[0], gravity[1], gravity[2]}); }

float GetWorldGravity(std::uintptr_t handle) { return -FromHandle<scene::WorldRecord>(handle)->gravity.y; }

void GetWorldGravityEx(std::uintptr_t handle, float* out) {
    const render::Vector3& g = FromHandle<scene::WorldRecord>(handle)->gravity;
    out[0] = g.x;
    out[1] = g.y;
    out[2] = g.z;
}

}  // namespace orv::cmd
