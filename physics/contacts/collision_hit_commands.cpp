// The collision hit commands: how many contacts an entity recorded in the previous tick, and for
// each the other entity, its collision group, the touched surface and triangle, the position and
// the normal. A vector argument is the address of three floats.
#include "base/handles.h"
#include "gen/commands/collision_hits.h"
#include "physics/contacts/contact_reads.h"

namespace orv::cmd {
namespace {

scene::EntityRecord& Ent(std::uintptr_t handle) { return *FromHandle<scene::EntityRecord>(handle); }

// One component of the position or normal; 0.0 when the contact does not exist.
float Component(std::uintptr_t entity, std::int32_t n, bool normal, int axis) {
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (normal)
        physics::GetCollisionHitNorm(Ent(entity), n, v);
    else
        physics::GetCollisionHitPos(Ent(entity), n, v);
    return v[axis];
}

}  // namespace

std::int32_t CountCollisions(std::uintptr_t entity) {
    return static_cast<std::int32_t>(physics::CountContacts(Ent(entity)));
}

std::uintptr_t CollisionHitEnt(std::uintptr_t entity, std::int32_t n) {
    return ToHandle(physics::GetCollisionHitEnt(Ent(entity), n));
}

std::int32_t CollisionHitType(std::uintptr_t entity, std::int32_t n) {
    const scene::EntityRecord* other = physics::GetCollisionHitEnt(Ent(entity), n);
    return other != nullptr ? other->collisionGroup : 0;
}

std::uintptr_t CollisionHitSurface(std::uintptr_t entity, std::int32_t n) {
    return ToHandle(physics::GetCollisionHitSurface(Ent(entity), n));
}

std::int32_t CollisionHitTriangle(std::uintptr_t entity, std::int32_t n) {
    return physics::GetCollisionHitTriangle(Ent(entity), n);
}

void CollisionHitPosEx(std::uintptr_t entity, float* out, std::int32_t n) {
    physics::GetCollisionHitPos(Ent(entity), n, out);
}
float CollisionHitPosX(std::uintptr_t entity, std::int32_t n) { return Component(entity, n, false, 0); }
float CollisionHitPosY(std::uintptr_t entity, std::int32_t n) { return Component(entity, n, false, 1); }
float CollisionHitPosZ(std::uintptr_t entity, std::int32_t n) { return Component(entity, n, false, 2); }

void CollisionHitNormEx(std::uintptr_t entity, float* out, std::int32_t n) {
    physics::GetCollisionHitNorm(Ent(entity), n, out);
}
float CollisionHitNormX(std::uintptr_t entity, std::int32_t n) { return Component(entity, n, true, 0); }
float CollisionHitNormY(std::uintptr_t entity, std::int32_t n) { return Component(entity, n, true, 1); }
float CollisionHitNormZ(std::uintptr_t entity, std::int32_t n) { return Component(entity, n, true, 2); }

}  // namespace orv::cmd
