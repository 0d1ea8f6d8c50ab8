#pragma once
// The physics thread: started by the first world that needs physics on a machine with more than
// one processor, it runs the host's physics-thread body, which whoever fills the scene's
// startPhysicsThread port hands in (the runtime), and is joined before the next one starts and at
// shutdown.
namespace orv::physics {

// Runs `body` on a new thread; false when the thread cannot be made.
bool StartPhysicsThread(void (*body)());
void JoinPhysicsThread();

}  // namespace orv::physics
