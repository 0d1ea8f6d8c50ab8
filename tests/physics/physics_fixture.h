#pragma once
// Real Bullet worlds under the scene: the scene's physics ports filled as the runtime fills them,
// a DX window that the scene takes as present, the default world with gravity (0, -10, 0), and
// helpers that make entities with boxes and run ticks the way the main-loop step runs them (frame
// advance; without a physics thread the executor and the world steps; the copy-back). The
// processor-count hook decides whether the first world starts the physics thread. Every test ends
// with every body, world, queued command, moved entity and ray gone and the thread stopped. Mesh
// shapes and rays are joined to the bodies and the executor as the runtime joins them.
#include <gtest/gtest.h>

#include "host/app/lifecycle/engine_hooks.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/engine/physics_engine.h"
#include "scene/entities/entity_record.h"
#include "scene/worlds/world_record.h"
#include "tests/support/engine/dx_window_placeholder.h"

namespace orv::physics::test {

inline constexpr float kDt = 1.0f / 60.0f;

class PhysicsTest : public ::testing::Test {
 protected:
    // With `thread` the processor-count hook reports 4 processors, so the first world starts the
    // physics thread; otherwise 1.
    void UseThread(bool thread);
    void SetUp() override;
    void TearDown() override;

    // A pivot at `position` in the current world with a box of half extents `size`, mass `mass`
    // and collision group `group`.
    scene::EntityRecord& MakeBox(render::Vector3 position, render::Vector3 size, float mass, std::int32_t group,
                                 scene::EntityRecord* parent = nullptr);
    // A static floor: a box of half extents (20, 1, 20) whose top is at y = 0.
    scene::EntityRecord& MakeFloor(std::int32_t group);
    // One tick as the main-loop step runs it without a physics thread.
    void Tick();
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    static float Y(scene::EntityRecord& entity);
    // The constraints in the current world's physics world, read with the step excluded.
    int ConstraintsInWorld() const;
    static xrRigidBody* BodyOf(const scene::EntityRecord& entity);

    PhysicsEngineSubsystems engine;
    orv::test::DxWindowPlaceholder dxWindows{true};
    scene::WorldRecord* world = nullptr;
};

}  // namespace orv::physics::test
