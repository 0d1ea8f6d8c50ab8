#pragma once
// The one place where queued requests reach the physics library: it runs on the stepping thread
// before every world step (the physics thread, or the main-loop step without one).
namespace orv::physics {

// Runs the body queues, then the world queues, under the command lock. Motion states and worlds
// whose destroy was requested are deleted here and nowhere else.
void RunPhysicsCommands();
// RunPhysicsCommands, then publishes the frame number the run saw.
void RunQueuedPhysicsCommands();

}  // namespace orv::physics
