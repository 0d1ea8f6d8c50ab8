/*
 * Connects the host's engine hooks to the physics functions, mostly by plain forwarding. Preparing
 * a frame runs the mesh-shape queues and then advances the frame number, which wakes a waiting
 * physics thread. Commands and world steps run under the step lock, and a finished step is
 * published for those waiting on its frame.
 */
#include "physics/engine/physics_engine.h"

#include <mutex>

#include "physics/bodies/copy_back.h"
#include "physics/characters/ports/character_ports.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/core/step_executor.h"
#include "physics/core/work_signal.h"
#include "physics/engine/physics_thread.h"
#include "physics/meshes/ports/mesh_shape_ports.h"
#include "scene/worlds/world_record.h"

namespace orv::physics {
// The qualifier matters: an unqualified call would find this member and recurse without end.
void PhysicsEngineSubsystems::InitPhysics() { physics::InitPhysics(); }

// The thread is joined first, so that it cannot be running commands or a step while the subsystem
// is shut down.
void PhysicsEngineSubsystems::ShutdownPhysics() {
    JoinPhysicsThread();
    physics::ShutdownPhysics();
}

void PhysicsEngineSubsystems::PreparePhysicsFrame() {
    RunMeshShapeQueues();
    AdvancePhysicsFrame();
}

void PhysicsEngineSubsystems::RunMeshShapeQueues() { GetMeshShapePorts().runMeshShapeQueues(); }

void PhysicsEngineSubsystems::AdvancePhysicsFrame() {
    Counters().frameNumber.fetch_add(1, std::memory_order_acq_rel);
    SignalPhysicsWork();
}

std::uint32_t PhysicsEngineSubsystems::PhysicsFrameNumber() {
    return Counters().frameNumber.load(std::memory_order_acquire);
}

void PhysicsEngineSubsystems::RunPhysicsCommandExecutor() {
    std::lock_guard step(StepLock());
    RunPhysicsCommands();
}

void PhysicsEngineSubsystems::StepEveryPhysicsWorld(float timeStep) {
    // Read before the step: if the frame number moves from 41 to 42 while the worlds are stepped,
    // 41 is published, and a caller waiting for 42 goes on waiting.
    const std::uint32_t frame = Counters().frameNumber.load(std::memory_order_acquire);
    {
        std::lock_guard step(StepLock());
        scene::StepPhysicsWorlds(timeStep);
        Counters().tickCounter.fetch_add(1, std::memory_order_acq_rel);
    }
    MarkPhysicsStepped(frame);
}

void PhysicsEngineSubsystems::LockEntityTransforms() { EntityTransformLock().lock(); }
void PhysicsEngineSubsystems::UnlockEntityTransforms() { EntityTransformLock().unlock(); }

void PhysicsEngineSubsystems::LockMovements() { MovementLock().lock(); }
void PhysicsEngineSubsystems::UnlockMovements() { MovementLock().unlock(); }

bool PhysicsEngineSubsystems::FinishPendingMovements(std::uint32_t published) {
    return GetCharacterPorts().finishWaitingEnts(published);
}

void PhysicsEngineSubsystems::ApplyTransformedEntities() { physics::ApplyTransformedEntities(); }

void PhysicsEngineSubsystems::ReleaseSharedPhysicsObjects() { ReleaseThreadSharedPhysicsObjects(); }

// Returning does not prove that there is work, since the wait also ends after 50 milliseconds; the
// caller has to check the frame number and the stop flag itself.
void PhysicsEngineSubsystems::WaitForPhysicsWork(std::uint32_t lastFrame) {
    physics::WaitForPhysicsWork(lastFrame, scene::PhysicsFlags().stopping);
}

void PhysicsEngineSubsystems::WaitForPhysicsThreadStop() { scene::WaitForPhysicsThreadStop(); }
bool PhysicsEngineSubsystems::PhysicsThreadRunning() { return scene::PhysicsThreadRunning(); }
bool PhysicsEngineSubsystems::PhysicsStopRequested() {
    return scene::PhysicsFlags().stopping.load(std::memory_order_acquire);
}
void PhysicsEngineSubsystems::AcknowledgePhysicsStop() {
    scene::PhysicsFlags().stopping.store(false, std::memory_order_release);
}
void PhysicsEngineSubsystems::MarkPhysicsThreadStarted() {
    scene::PhysicsFlags().started.store(true, std::memory_order_release);
}

}  // namespace orv::physics
