#include "physics/contacts/contact_reads.h"

#include <atomic>
#include <mutex>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "physics/bodies/body_link.h"
#include "physics/bodies/motion_state.h"
#include "physics/contacts/contact_hook.h"
#include "physics/core/physics_locks.h"

namespace orv::physics {
namespace {

xrMotionState* MotionOf(const scene::EntityRecord& entity) {
    return static_cast<xrMotionState*>(entity.body.motionState);
}

// The visible count; contact lock held while a physics thread exists.
std::uint32_t VisibleCount(ContactBuffer& buffer) {
    const std::atomic<std::uint32_t>& tick = Counters().tickCounter;
    SwapContactBuffers(buffer, tick.load(std::memory_order_acquire));
    if (static_cast<std::int32_t>(tick.load(std::memory_order_acquire) - (buffer.readStamp + 1)) > 0) return 0;
    return buffer.lists[buffer.read].count;
}

// Contact n of the read buffer, or null; contact lock held while a physics thread exists.
const ContactList* Entry(scene::EntityRecord& entity, std::int32_t n) {
    xrMotionState* motion = MotionOf(entity);
    if (motion == nullptr) return nullptr;
    if (static_cast<std::uint32_t>(n) >= VisibleCount(motion->contacts)) return nullptr;
    return &motion->contacts.lists[motion->contacts.read];
}

// The entity behind a recorded link, which the list's count keeps; contact lock held while a
// physics thread exists. The link
// names the entity of its motion state while both have the body (body_link.h), so the entity
// transform lock is not taken.
scene::EntityRecord* LinkedEntity(const BodyLink* link) {
    return link != nullptr ? link->entity.load(std::memory_order_acquire) : nullptr;
}

void WriteVector(const btVector3& v, float* out) {
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

}  // namespace

std::uint32_t CountContacts(scene::EntityRecord& entity) {
    xrMotionState* motion = MotionOf(entity);
    if (motion == nullptr) return 0;
    const auto lock = LockWhileThreaded(ContactLock());
    return VisibleCount(motion->contacts);
}

scene::EntityRecord* GetCollisionHitEnt(scene::EntityRecord& entity, std::int32_t n) {
    const auto lock = LockWhileThreaded(ContactLock());
    const ContactList* list = Entry(entity, n);
    return list != nullptr ? LinkedEntity(list->points[n].other) : nullptr;
}

geometry::SurfaceRecord* GetCollisionHitSurface(scene::EntityRecord& entity, std::int32_t n) {
    const auto lock = LockWhileThreaded(ContactLock());
    const ContactList* list = Entry(entity, n);
    if (list == nullptr) return nullptr;
    const geometry::MeshEntity* mesh = geometry::AsMesh(LinkedEntity(list->points[n].other));
    const std::int32_t part = list->points[n].part;
    if (mesh == nullptr || mesh->meshData == nullptr || part < 0) return nullptr;
    return geometry::MeshSurfaceAt(*mesh->meshData, static_cast<std::uint32_t>(part));
}

std::int32_t GetCollisionHitTriangle(scene::EntityRecord& entity, std::int32_t n) {
    const auto lock = LockWhileThreaded(ContactLock());
    const ContactList* list = Entry(entity, n);
    return list != nullptr ? list->points[n].triangle : 0;
}

void GetCollisionHitPos(scene::EntityRecord& entity, std::int32_t n, float* out) {
    const auto lock = LockWhileThreaded(ContactLock());
    if (const ContactList* list = Entry(entity, n)) WriteVector(list->points[n].position, out);
}

void GetCollisionHitNorm(scene::EntityRecord& entity, std::int32_t n, float* out) {
    const auto lock = LockWhileThreaded(ContactLock());
    if (const ContactList* list = Entry(entity, n)) WriteVector(list->points[n].normal, out);
}

}  // namespace orv::physics
