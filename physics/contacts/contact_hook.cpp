#include "physics/contacts/contact_hook.h"

#include <mutex>

#include "physics/bodies/body_link.h"
#include "physics/core/physics_locks.h"

namespace orv::physics {
namespace {

bool g_characterContacts = false;

std::uint32_t Tick() { return Counters().tickCounter.load(std::memory_order_acquire); }

xrMotionState* MotionOf(const BodyLink* link) {
    return link != nullptr ? link->motionState.load(std::memory_order_acquire) : nullptr;
}

// Contact lock held.
void Record(xrMotionState& motion, BodyLink* other, const btVector3& position, const btVector3& normal,
            std::int32_t part, std::int32_t triangle) {
    ContactBuffer& buffer = motion.contacts;
    SwapContactBuffers(buffer);
    const std::uint32_t w = (buffer.read - 1) & 1;
    ContactList& list = buffer.lists[w];
    if (w != buffer.write) {
        // The first contact of this tick for this body.
        list.Clear();
        buffer.write = w;
        buffer.writeStamp = Tick();
    }
    other->count.fetch_add(1, std::memory_order_relaxed);
    list.points.push_back(position);
    list.normals.push_back(normal);
    list.others.push_back(other);
    list.parts.push_back(part);
    list.triangles.push_back(triangle);
    ++list.count;
}

}  // namespace

void SwapContactBuffers(ContactBuffer& buffer) {
    const std::uint32_t tick = Tick();
    if (tick == buffer.lastTickSeen) return;
    if (buffer.read != buffer.write) {
        buffer.read = buffer.write;
        buffer.readStamp = buffer.writeStamp;
    }
    buffer.lastTickSeen = tick;
}

void RaiseCharacterContactFlag() { g_characterContacts = true; }
void LowerCharacterContactFlag() { g_characterContacts = false; }

namespace {

// The pair of a contact: both sides' links and motion states, null when the pair records nothing.
struct ContactPair {
    BodyLink* link0 = nullptr;
    BodyLink* link1 = nullptr;
    xrMotionState* motion0 = nullptr;
    xrMotionState* motion1 = nullptr;
};

// Entity transform lock held.
bool Records(const btCollisionObject& object0, const btCollisionObject& object1, ContactPair& pair) {
    pair.link0 = static_cast<BodyLink*>(object0.getUserPointer());
    pair.link1 = static_cast<BodyLink*>(object1.getUserPointer());
    if (pair.link0 == nullptr || pair.link1 == nullptr) return false;
    pair.motion0 = MotionOf(pair.link0);
    pair.motion1 = MotionOf(pair.link1);
    if (pair.motion0 == nullptr || pair.motion1 == nullptr) return false;
    if (pair.motion0->entity == nullptr || pair.motion1->entity == nullptr) return false;
    if (!g_characterContacts && (pair.motion0->character || pair.motion1->character)) return false;
    return pair.motion0->feedback || pair.motion1->feedback;
}

// Both locks held.
void RecordPoint(const ContactPair& pair, const btManifoldPoint& point) {
    if (pair.motion0->feedback)
        Record(*pair.motion0, pair.link1, point.getPositionWorldOnA(), -point.m_normalWorldOnB, point.m_partId1,
               point.m_index1);
    if (pair.motion1->feedback)
        Record(*pair.motion1, pair.link0, point.getPositionWorldOnB(), point.m_normalWorldOnB, point.m_partId0,
               point.m_index0);
}

}  // namespace

void OnContactPoint(const btCollisionObject& object0, const btCollisionObject& object1, const btManifoldPoint& point) {
    std::lock_guard transforms(EntityTransformLock());
    ContactPair pair;
    if (!Records(object0, object1, pair)) return;
    std::lock_guard lock(ContactLock());
    RecordPoint(pair, point);
}

void OnContactManifold(const btPersistentManifold& manifold) {
    std::lock_guard transforms(EntityTransformLock());
    ContactPair pair;
    if (!Records(*manifold.getBody0(), *manifold.getBody1(), pair)) return;
    const btScalar threshold = manifold.getContactProcessingThreshold();
    std::lock_guard lock(ContactLock());
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
        const btManifoldPoint& point = manifold.getContactPoint(j);
        if (point.getDistance() <= threshold) RecordPoint(pair, point);
    }
}

void FillContactExecutorPorts(ExecutorPorts& ports) {
    ports.onContactManifold = [](const btPersistentManifold& manifold) { OnContactManifold(manifold); };
}

}  // namespace orv::physics
