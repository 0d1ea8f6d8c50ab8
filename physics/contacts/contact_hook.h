#pragma once
// Contact recording: the hook that the shared solver (and the character sweep) calls for every
// contact point, which records the point on each side whose entity has the feedback flag, and the
// swap check that readers and the hook run first. Contacts recorded in tick T are read in tick
// T + 1 and read as none from T + 2 on.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "physics/bodies/motion_state.h"
#include "physics/core/executor_ports.h"

namespace orv::physics {

// The contact hook. Object 0 records {link 1, position on A, -normal on B, part 1, index 1}, object
// 1 records {link 0, position on B, normal on B, part 0, index 0}. Pairs with a character record
// only while the character contact flag is raised.
void OnContactPoint(const btCollisionObject& object0, const btCollisionObject& object1, const btManifoldPoint& point);
// The hook for every point of the manifold within its processing threshold, in order, with the
// pair's checks made and the locks taken once for the manifold.
void OnContactManifold(const btPersistentManifold& manifold);

// The character sweep raises the flag around its calls of the hook. It belongs to the stepping
// thread: only the executor and the world step, both under the step lock, touch it. Inline: every
// character's sweep raises and lowers it.
extern bool gCharacterContacts;
inline void RaiseCharacterContactFlag() { gCharacterContacts = true; }
inline void LowerCharacterContactFlag() { gCharacterContacts = false; }

// The swap check: in a new tick, the buffer written last becomes the one readers use. Contact lock
// held.
void SwapContactBuffers(ContactBuffer& buffer);
// The same for the tick counter's value `tick`, read by the caller (inline: every read and every
// recorded manifold makes it).
inline void SwapContactBuffers(ContactBuffer& buffer, std::uint32_t tick) {
    if (tick == buffer.lastTickSeen) return;
    if (buffer.read != buffer.write) {
        buffer.read = buffer.write;
        buffer.readStamp = buffer.writeStamp;
    }
    buffer.lastTickSeen = tick;
}

// The contacts' member of the executor's ports: the manifold hook.
void FillContactExecutorPorts(ExecutorPorts& ports);

}  // namespace orv::physics
