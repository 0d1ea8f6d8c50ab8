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

void Record(xrMotionState& motion, BodyLink* other, const btVector3& position, const btVector3& normal,
            std::int32_t part, std::int32_t triangle) {
    std::lock_guard lock(ContactLock());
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

void OnContactPoint(const btCollisionObject& object0, const btCollisionObject& object1, const btManifoldPoint& point) {
    auto* link0 = static_cast<BodyLink*>(object0.getUserPointer());
    auto* link1 = static_cast<BodyLink*>(object1.getUserPointer());
    if (link0 == nullptr || link1 == nullptr) return;
    xrMotionState* motion0 = MotionOf(link0);
    xrMotionState* motion1 = MotionOf(link1);
    if (motion0 == nullptr || motion1 == nullptr) return;
    std::lock_guard transforms(EntityTransformLock());
    if (motion0->entity == nullptr || motion1->entity == nullptr) return;
    if (!g_characterContacts && (motion0->character || motion1->character)) return;
    if (motion0->feedback)
        Record(*motion0, link1, point.getPositionWorldOnA(), -point.m_normalWorldOnB, point.m_partId1, point.m_index1);
    if (motion1->feedback)
        Record(*motion1, link0, point.getPositionWorldOnB(), point.m_normalWorldOnB, point.m_partId0, point.m_index0);
}

void FillContactExecutorPorts(ExecutorPorts& ports) {
    ports.onContactPoint = [](const btCollisionObject& object0, const btCollisionObject& object1,
                              const btManifoldPoint& point) { OnContactPoint(object0, object1, point); };
}

}  // namespace orv::physics
