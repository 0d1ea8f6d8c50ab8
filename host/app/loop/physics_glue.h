#pragma once
// The physics work that the main-loop step, or the physics thread, drives.
#include <atomic>
#include <cstdint>

namespace orv::host {

// Runs the queued physics commands once, then publishes the physics frame number they saw.
void RunQueuedPhysicsCommands();
std::uint32_t PublishedPhysicsFrame();

// Steps every physics world once by 1 / target frame rate seconds.
void StepPhysicsWorlds();

class EngineSubsystems;

// Frame numbers wrap; a stamp is "not older" than the published frame when it is at most half the
// number range ahead of it. A movement stamped so has not been executed yet.
inline bool PhysicsFrameNotOlderThan(std::uint32_t stamp, std::uint32_t published) {
    return static_cast<std::int32_t>(stamp - published) >= 0;
}

// The pending movements finished one at a time through the engine's peek and finish steps, up to the
// first not executed yet (see PhysicsFrameNotOlderThan); true when it stopped at one. The fallback of
// EngineSubsystems::FinishPendingMovements.
bool FinishPendingMovementsInTurn(EngineSubsystems& engine, std::uint32_t published);

// The moved entities taken off their queue and applied one at a time through the engine's take and
// apply steps. The fallback of EngineSubsystems::ApplyTransformedEntities.
void ApplyTransformedEntitiesInTurn(EngineSubsystems& engine);

// Copies the physics step's results back into entities. A movement whose record is stamped with a
// frame the physics commands have not yet published is waited for only while a physics thread will
// publish it; without one it stays queued for the next step.
void ApplyPhysicsResults();

// True while physics results are copied into entities: entity moves made then are not pushed back
// to their bodies. Read inline: every position and rotation change asks.
extern std::atomic<bool> gApplyingPhysicsResults;
inline bool ApplyingPhysicsResults() { return gApplyingPhysicsResults; }

// The body of the physics thread: steps the worlds once for every new physics frame until a stop is
// requested, then acknowledges the stop.
void PhysicsThreadMain();

}  // namespace orv::host
