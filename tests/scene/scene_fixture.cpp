/*
 * Gives each scene test its own default world and takes everything down again, with physics
 * replaced by steps that write to a trace. SetUp installs the engine and scene steps before it
 * makes the world. TearDown deletes the worlds while those steps are still installed, so that the
 * teardown is recorded too, then checks for leftovers, frees the pools and removes the steps last.
 */
#include "tests/scene/scene_fixture.h"

#include "host/binding/live_records.h"
#include "render/facade/frame/frame_state.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_state.h"

namespace orv::scene::test {

physics::xrDiscreteDynamicsWorld* RecordingSceneHooks::CreatePhysicsWorld(const render::Vector3& gravity) {
    // The cast drops the fraction, so a gravity of -9.8 is recorded as -9. The call is recorded
    // even when it is set to fail.
    trace.push_back("CreatePhysicsWorld " + std::to_string(static_cast<int>(gravity.y)));
    if (physicsWorldFails) return nullptr;
    // The scene only keeps a world and hands it back: a token stands in for it.
    return reinterpret_cast<physics::xrDiscreteDynamicsWorld*>(
        &tokens_[static_cast<std::size_t>(physicsWorldsMade++ % 64)]);
}

void RecordingSceneHooks::PostDestroyPhysicsWorld(physics::xrDiscreteDynamicsWorld*) {
    trace.push_back("PostDestroyPhysicsWorld");
    ++physicsWorldsDestroyed;
}

std::uintptr_t MakeKind(std::int32_t kind, host::HandleType tag) {
    auto* entity = new EntityRecord(tag);
    if (!InitEntity(*entity, kind, nullptr, false)) {
        ADD_FAILURE() << "InitEntity failed";
        entity->header.Release();
        FreeEntRecord(entity, true);
        return 0;
    }
    entity->setVisible(*entity, true);
    return reinterpret_cast<std::uintptr_t>(entity);
}

void SceneTest::SetUp() {
    host::SetEngineSubsystems(&engine);
    SetSceneSubsystems(&hooks);
    render::facade::ResetFrameSettings();
    Init3DEngineStartValues();
    // The first DX window's start of the 3D engine.
    world = InitWorld();
    ASSERT_NE(world, nullptr);
}

void SceneTest::TearDown() {
    DeleteAllWorlds();
    EXPECT_EQ(WorldCount(), 0u);
    EXPECT_EQ(DirtyRoots().first, nullptr) << "a destroyed entity stayed queued";
    FreeScenePools();
    SetSceneSubsystems(nullptr);
    host::SetEngineSubsystems(nullptr);
}

::testing::AssertionResult MatrixNear(const render::Matrix4x4& actual, const render::Matrix4x4& expected,
                                      float tolerance) {
    // The negated comparison makes a NaN element fail, since any comparison with NaN is false.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance)) {
            auto failure = ::testing::AssertionFailure()
                           << "element " << i << ": " << actual.m[i] << " vs " << expected.m[i];
            return failure;
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult VectorNear(render::Vector3 actual, render::Vector3 expected, float tolerance) {
    // All three axes must pass, so a NaN in one of them ends in the failure below.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace orv::scene::test
