#pragma once
// The one place where queued requests reach the physics library: it runs on the stepping thread
// before every world step (the physics thread, or the main-loop step without one).
namespace orv::physics {

// Runs the sweep and ray passes, then, under the command lock, the constraint records (executor_ports.h), the body
// queues, the constraint finish pass, then the world queues. Motion states and worlds whose destroy was requested are
// deleted here and nowhere else; constraints leave their bodies before any body goes.
void RunPhysicsCommands();
// RunPhysicsCommands, then publishes the frame number the run saw.
void RunQueuedPhysicsCommands();

}  // namespace orv::physics
