#pragma once
// How the physics thread learns that there is work: a new frame, posted commands or a stop request
// signal one condition, on which the thread waits between executor runs instead of polling. Tests
// and the benchmark wait on a second one until the worlds were stepped for a frame.
#include <atomic>
#include <cstdint>

namespace orv::physics {

// Returns when the frame number differs from lastFrame, work was signalled since the last wait,
// `stopping` is set, or after a short time at the latest.
void WaitForPhysicsWork(std::uint32_t lastFrame, const std::atomic<bool>& stopping);
// Signals the waiting thread.
void SignalPhysicsWork();

// The frame the worlds were last stepped for (read before the step began), and waiting for it.
std::uint32_t SteppedPhysicsFrame();
void MarkPhysicsStepped(std::uint32_t frame);
void WaitForPhysicsStep(std::uint32_t frame);

}  // namespace orv::physics
