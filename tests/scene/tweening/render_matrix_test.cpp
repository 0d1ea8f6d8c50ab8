// Render matrices: an entity drawn between where it was when the tick began and where it is, through
// the tween hints recorded within the tick; matrices built under one render space carried into the
// next by one product; and a matrix whose space the freed history no longer holds built again.
#include "scene/tweening/render_matrix.h"

#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/tweening/render_space.h"
#include "tests/scene/scene_fixture.h"

namespace orv::scene::test {
namespace {

using render::Matrix4x4;
using render::Vector3;

class RenderMatrix : public SceneTest {
 protected:
    void SetUp() override {
        SceneTest::SetUp();
        render::facade::Frame().frameCounter = 100;
        entity = cmd.MakePivot(0);
        ASSERT_NE(entity, 0u);
    }
    void TearDown() override {
        ClearEntTweenHintsCore(E(entity), true);
        FreeRenderSpaceHistory();
        render::facade::Frame().frameCounter = 0;
        render::facade::Frame().tweenFraction = 0.0f;
        SceneTest::TearDown();
    }
    // A new tick: changes from now on are blended from the pose the entity has now.
    void NextTick() { ++render::facade::Frame().frameCounter; }
    // A main-loop step drawn at the tween fraction: its render space starts as the identity.
    void StepAt(float fraction) {
        render::facade::Frame().tweenFraction = fraction;
        FreeRenderSpaceHistory();
        AdvanceRenderSpaceStep();
        BeginRenderSpaceFrame();
    }
    Vector3 Drawn() {
        const Matrix4x4& m = ComputeEntRenderMatrix(E(entity));
        return {m(3, 0), m(3, 1), m(3, 2)};
    }
    std::uintptr_t entity = 0;
};

TEST_F(RenderMatrix, TheTweenFractionBlendsTheTicksMoveThroughItsHints) {
    struct Case {
        const char* name;
        float hintAt;  // < 0: no hint
        float fraction;
        Vector3 expected;
    };
    const Case cases[] = {
        {"no hint, a quarter of the tick", -1.0f, 0.25f, {2.5f, 0.0f, 0.0f}},
        {"no hint, the whole tick", -1.0f, 1.0f, {10.0f, 0.0f, 0.0f}},
        {"hint at one half, a quarter", 0.5f, 0.25f, {0.0f, 5.0f, 0.0f}},
        {"hint at one half, three quarters", 0.5f, 0.75f, {5.0f, 5.0f, 0.0f}},
        {"hint at one half, exactly there", 0.5f, 0.5f, {0.0f, 10.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmd.PositionEnt(entity, 0, 0, 0, 1);
        NextTick();
        if (c.hintAt >= 0.0f) {
            cmd.PositionEnt(entity, 0, 10, 0, 1);
            cmd.SetEntTweenHint(entity, c.hintAt, 0);
        }
        cmd.PositionEnt(entity, 10, 0, 0, 1);
        StepAt(c.fraction);
        EXPECT_TRUE(VectorNear(Drawn(), c.expected));
        ClearEntTweenHintsCore(E(entity), false);
        NextTick();
    }
}

TEST_F(RenderMatrix, HintsKeepOneStepPerFractionAndBelongToTheirTick) {
    NextTick();
    cmd.PositionEnt(entity, 0, 4, 0, 1);
    cmd.SetEntTweenHint(entity, 0.5f, 0);
    cmd.PositionEnt(entity, 0, 8, 0, 1);
    cmd.SetEntTweenHint(entity, 0.5f, 0);
    TweenStep* first = FirstTweenStep(E(entity));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->next, nullptr) << "one step for the fraction";
    EXPECT_FLOAT_EQ(first->position.y, 8.0f) << "the later pose";

    // The first hint of the next tick in which the entity moves drops the older tick's hints.
    NextTick();
    cmd.PositionEnt(entity, 1, 0, 0, 1);
    cmd.SetEntTweenHint(entity, 0.25f, 0);
    first = FirstTweenStep(E(entity));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_DOUBLE_EQ(first->fraction, 0.25);

    // Recursive hints reach the children first; clearing recursively empties both.
    const std::uintptr_t child = cmd.MakePivot(entity);
    cmd.SetEntTweenHint(entity, 0.75f, 1);
    EXPECT_NE(FirstTweenStep(E(child)), nullptr);
    cmd.ClearEntTweenHints(entity, 1);
    EXPECT_EQ(FirstTweenStep(E(entity)), nullptr);
    EXPECT_EQ(FirstTweenStep(E(child)), nullptr);
}

TEST_F(RenderMatrix, AMoveWithoutATurnKeepsTheCurrentRotation) {
    cmd.RotateEnt(entity, 0, 90, 0, 1);
    NextTick();
    cmd.PositionEnt(entity, 10, 0, 0, 1);
    StepAt(0.5f);
    Matrix4x4 turned;
    render::MatrixRotationEuler(turned, {0.0f, 90.0f, 0.0f});
    turned(3, 0) = 5.0f;
    EXPECT_TRUE(MatrixNear(ComputeEntRenderMatrix(E(entity)), turned));
}

TEST_F(RenderMatrix, CarryingIntoANewSpaceIsTheDirectProductAndAMissingSpaceIsBuiltAgain) {
    cmd.PositionEnt(entity, 1, 2, 3, 1);
    cmd.RotateEnt(entity, 10, 20, 30, 1);
    NextTick();
    StepAt(1.0f);
    const Matrix4x4 world = ComputeEntRenderMatrix(E(entity));  // under the identity space
    // A camera set-up: the camera's world matrix pushed, its inverse the new space.
    Matrix4x4 camera;
    render::MatrixRotationEuler(camera, {5.0f, -40.0f, 0.0f});
    camera(3, 0) = -7.0f;
    camera(3, 2) = 2.0f;
    Matrix4x4 view;
    render::Mat4Inverse(view, camera);
    ASSERT_TRUE(PushRenderSpace(camera));
    SetRenderSpaceBase(view);
    Matrix4x4 direct;
    render::Mat4Multiply(direct, world, view);
    EXPECT_TRUE(MatrixNear(ComputeEntRenderMatrix(E(entity)), direct, 1e-3f));
    EXPECT_EQ(E(entity).renderSpaceIndex, RenderSpaceState().index);

    // The history freed at the step's end while the step and its space index stay: the matrix
    // names a space the history no longer holds and is built again in the current one.
    FreeRenderSpaceHistory();
    E(entity).renderSpaceIndex = 0;
    EXPECT_TRUE(MatrixNear(ComputeEntRenderMatrix(E(entity)), direct, 1e-3f));
    EXPECT_EQ(E(entity).renderStepStamp, RenderSpaceState().step);
}

}  // namespace
}  // namespace orv::scene::test
