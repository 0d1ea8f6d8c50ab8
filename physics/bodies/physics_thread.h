#pragma once
// The physics thread: started by the first world that needs physics on a machine with more than
// one processor, it runs the host's physics-thread body and is joined before the next one starts
// and at shutdown.
namespace orv::physics {

// False when the thread cannot be made.
bool StartPhysicsThread();
void JoinPhysicsThread();

}  // namespace orv::physics
