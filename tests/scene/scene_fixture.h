#pragma once
// What the scene tests share: a DX window that the test says exists (or not), scene steps that
// record the light and physics steps they are asked for, the default world made as the first DX
// window makes it, the commands through a table bound with quiet handle checks, and every world,
// entity and pooled record gone again after each test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/app/lifecycle/engine_hooks.h"
#include "render/math/math_types.h"
#include "scene/entities/entity_record.h"
#include "scene/worlds/world_record.h"
#include "tests/scene/scene_steps.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/engine/dx_window_placeholder.h"

namespace orv::scene::test {

// The host's steps at their fallbacks, and a DX window while `dxWindows` is true.
class TestEngine : public host::EngineSubsystems {
 public:
    orv::test::DxWindowPlaceholder dxWindows{true};
};

// Physics and light steps, recorded; the physics world is a token the test can recognise.
class RecordingSceneHooks : public SceneSubsystems {
 public:
    std::vector<std::string> trace;
    unsigned processors = 1;
    bool sharedObjectsFail = false;
    bool physicsWorldFails = false;
    int physicsWorldsMade = 0;
    int physicsWorldsDestroyed = 0;

    unsigned ProcessorCount() override { return processors; }
    bool CreateSharedPhysicsObjects() override {
        trace.push_back("CreateSharedPhysicsObjects");
        return !sharedObjectsFail;
    }
    void DeleteSharedPhysicsObjects() override { trace.push_back("DeleteSharedPhysicsObjects"); }
    void HandSharedPhysicsObjectsToThread() override { trace.push_back("HandSharedPhysicsObjectsToThread"); }
    void RunQueuedPhysicsCommands() override { trace.push_back("RunQueuedPhysicsCommands"); }
    physics::xrDiscreteDynamicsWorld* CreatePhysicsWorld(const render::Vector3& gravity) override;
    // The teardown of each entity's physics, in the order entities are torn down.
    std::vector<std::uintptr_t> tornDown;
    void ReleaseEntPhysics(EntityRecord& entity) override {
        tornDown.push_back(reinterpret_cast<std::uintptr_t>(&entity));
    }
    void PostDestroyPhysicsWorld(physics::xrDiscreteDynamicsWorld* physicsWorld) override;

 private:
    std::vector<int> tokens_ = std::vector<int>(64);
};

class SceneTest : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Entities and worlds as the program holds them.
    static std::uintptr_t H(const void* record) { return reinterpret_cast<std::uintptr_t>(record); }
    static EntityRecord& E(std::uintptr_t handle) { return *reinterpret_cast<EntityRecord*>(handle); }

    TestEngine engine;
    RecordingSceneHooks hooks;
    orv::test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    WorldRecord* world = nullptr;  // the default world
};

// A visible entity of another kind (a mesh, a light, ...) made as its creator would make it,
// without its extension; the base teardown destroys it.
std::uintptr_t MakeKind(std::int32_t kind, host::HandleType tag);

// Element-wise comparison of matrices and vectors within a tolerance.
::testing::AssertionResult MatrixNear(const render::Matrix4x4& actual, const render::Matrix4x4& expected,
                                      float tolerance = 1e-4f);
::testing::AssertionResult VectorNear(render::Vector3 actual, render::Vector3 expected, float tolerance = 1e-4f);

}  // namespace orv::scene::test
