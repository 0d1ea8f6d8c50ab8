#include "physics/contacts/contact_hook.h"

#include <algorithm>
#include <mutex>

#include "physics/bodies/body_link.h"
#include "physics/core/physics_locks.h"

namespace orv::physics {

constinit bool gCharacterContacts = false;

namespace {

std::uint32_t Tick() { return Counters().tickCounter.load(std::memory_order_acquire); }

xrMotionState* MotionOf(const BodyLink* link) {
    return link != nullptr ? link->motionState.load(std::memory_order_acquire) : nullptr;
}

// The list that the body's contacts of this tick go to, after the swap check, with the `n` counts
// that the caller's points hold on `other` added; the first contact of the tick empties and stamps
// the list, keeping what counts it held on `other` for those points. Asked again in the same tick
// it only adds the counts. Contact lock held.
ContactList& ListOfThisTick(xrMotionState& motion, BodyLink* other, std::int32_t n) {
    ContactBuffer& buffer = motion.contacts;
    SwapContactBuffers(buffer);
    const std::uint32_t w = (buffer.read - 1) & 1;
    ContactList& list = buffer.lists[w];
    std::int32_t kept = 0;
    if (w != buffer.write) {
        // The first contact of this tick for this body.
        kept = list.ClearKeeping(other, n);
        buffer.write = w;
        buffer.writeStamp = Tick();
    }
    if (n != kept) other->count.fetch_add(n - kept, std::memory_order_relaxed);
    return list;
}

// One side's record of a manifold point: body 0 records {link 1, position on A, -normal on B,
// part 1, index 1}, body 1 {link 0, position on B, normal on B, part 0, index 0}.
template <bool kBody0>
ContactPoint SideOf(const btManifoldPoint& point, BodyLink* other) {
    if constexpr (kBody0)
        return ContactPoint{point.getPositionWorldOnA(), -point.m_normalWorldOnB, other, point.m_partId1,
                            point.m_index1};
    else
        return ContactPoint{point.getPositionWorldOnB(), point.m_normalWorldOnB, other, point.m_partId0,
                            point.m_index0};
}

// Contact lock held.
void Record(xrMotionState& motion, const ContactPoint& contact) {
    ContactList& list = ListOfThisTick(motion, contact.other, 1);
    list.points.push_back(contact);
    ++list.count;
}

}  // namespace

void SwapContactBuffers(ContactBuffer& buffer) { SwapContactBuffers(buffer, Tick()); }

namespace {

// The pair of a contact: both sides' links and motion states, null when the pair records nothing.
struct ContactPair {
    BodyLink* link0 = nullptr;
    BodyLink* link1 = nullptr;
    xrMotionState* motion0 = nullptr;
    xrMotionState* motion1 = nullptr;
};

// The motion state that a collision object's link names. Only an engine body carries a link, and
// its library body holds the same motion state, on a line that the step reads anyway, while the
// link is a small record of its own that nothing else in the step touches. The two agree while the
// body exists: the motion state clears the link's just before it deletes the body, on the stepping
// thread between steps. Entity transform lock held.
xrMotionState* MotionOf(const btCollisionObject& object, const BodyLink* link) {
    if (const btRigidBody* body = btRigidBody::upcast(&object))
        return static_cast<xrMotionState*>(const_cast<btMotionState*>(body->getMotionState()));
    return MotionOf(link);
}

// Entity transform lock held.
bool Records(const btCollisionObject& object0, const btCollisionObject& object1, ContactPair& pair) {
    pair.link0 = static_cast<BodyLink*>(object0.getUserPointer());
    pair.link1 = static_cast<BodyLink*>(object1.getUserPointer());
    if (pair.link0 == nullptr || pair.link1 == nullptr) return false;
    pair.motion0 = MotionOf(object0, pair.link0);
    pair.motion1 = MotionOf(object1, pair.link1);
    if (pair.motion0 == nullptr || pair.motion1 == nullptr) return false;
    if (pair.motion0->entity == nullptr || pair.motion1->entity == nullptr) return false;
    if (!gCharacterContacts && (pair.motion0->character || pair.motion1->character)) return false;
    return pair.motion0->feedback || pair.motion1->feedback;
}

// Both locks held.
void RecordPoint(const ContactPair& pair, const btManifoldPoint& point) {
    if (pair.motion0->feedback) Record(*pair.motion0, SideOf<true>(point, pair.link1));
    if (pair.motion1->feedback) Record(*pair.motion1, SideOf<false>(point, pair.link0));
}

// The points of a manifold within its processing threshold: `count` of them, the first at `first`.
struct ManifoldPoints {
    const btPersistentManifold& manifold;
    btScalar threshold;
    int first;
    std::int32_t count;
};

// The next `n` elements of an array, left for the caller to write; a full array at least doubles.
template <class T>
T* Extend(btAlignedObjectArray<T>& array, std::int32_t n) {
    const int size = array.size();
    if (array.capacity() < size + n) array.reserve(std::max(size + n, size * 2));
    array.resizeNoInitialize(size + n);
    return &array[size];
}

// One side's contacts of a manifold, in the manifold's order, as RecordPoint records them point by
// point; the counts held on `other` are added at once. Both locks held.
template <bool kBody0>
void RecordSide(xrMotionState& motion, BodyLink* other, const ManifoldPoints& within) {
    const std::int32_t n = within.count;
    ContactList& list = ListOfThisTick(motion, other, n);
    const btPersistentManifold& manifold = within.manifold;
    const btScalar threshold = within.threshold;
    ContactPoint* out = Extend(list.points, n);
    for (int j = within.first, k = 0; k < n; ++j) {
        const btManifoldPoint& point = manifold.getContactPoint(j);
        if (!(point.getDistance() <= threshold)) continue;
        out[k++] = SideOf<kBody0>(point, other);
    }
    list.count += static_cast<std::uint32_t>(n);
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
    const int points = manifold.getNumContacts();
    int first = points;
    std::int32_t taken = 0;
    for (int j = 0; j < points; ++j) {
        if (!(manifold.getContactPoint(j).getDistance() <= threshold)) continue;
        if (taken++ == 0) first = j;
    }
    if (taken == 0) return;
    std::lock_guard lock(ContactLock());
    const ManifoldPoints within{manifold, threshold, first, taken};
    if (pair.motion0->feedback) RecordSide<true>(*pair.motion0, pair.link1, within);
    if (pair.motion1->feedback) RecordSide<false>(*pair.motion1, pair.link0, within);
}

void FillContactExecutorPorts(ExecutorPorts& ports) {
    ports.onContactManifold = [](const btPersistentManifold& manifold) { OnContactManifold(manifold); };
}

}  // namespace orv::physics
