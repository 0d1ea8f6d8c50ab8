// The box test of the visibility tests on boxes placed by hand in view space, through a perspective
// and an orthographic projection: culled only when all eight corners lie outside one same plane,
// and partly outside when any corner lies outside any plane. And the trivial tests.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "geometry/meshes/surface_record.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/visibility_tests.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"

namespace orv::pipeline {
namespace {

using render::Matrix4x4;

struct BoxCase {
    const char* what;
    float low[3];
    float high[3];
    bool visible;
    bool partlyOutside;
};

Matrix4x4 Identity() {
    Matrix4x4 m;
    render::Mat4Identity(m);
    return m;
}

void RunCases(const std::vector<BoxCase>& cases, const Matrix4x4& projection, float farRange,
              const Matrix4x4& renderMatrix = Identity()) {
    for (const BoxCase& c : cases) {
        bool partly = !c.partlyOutside;  // the test must write it
        EXPECT_EQ(TestBoxVisible(c.low, c.high, renderMatrix, projection, farRange, partly), c.visible) << c.what;
        EXPECT_EQ(partly, c.partlyOutside) << c.what;
    }
}

TEST(VisibilityTests, PerspectiveBoxes) {
    // Near 1 and far 65 make the projected depth of the far plane exactly 65.
    Matrix4x4 projection;
    render::MatrixPerspectiveFovLH(projection, 90.0f, 1.0f, 1.0f, 65.0f);
    RunCases(
        {
            {"wholly inside", {-1, -1, 10}, {1, 1, 12}, true, false},
            {"in front of the near plane", {-0.1f, -0.1f, 0.2f}, {0.1f, 0.1f, 0.5f}, false, true},
            {"straddling the near plane", {-0.1f, -0.1f, 0.5f}, {0.1f, 0.1f, 2}, true, true},
            {"behind the camera", {-1, -1, -5}, {1, 1, -3}, false, true},
            {"ending exactly on the far range", {-1, -1, 60}, {1, 1, 65}, true, false},
            {"beyond the far range", {-1, -1, 66}, {1, 1, 70}, false, true},
            {"straddling the far range", {-1, -1, 60}, {1, 1, 70}, true, true},
            {"left and right outside, none between", {-1000, -0.1f, 10}, {1000, 0.1f, 12}, true, true},
            {"above and below outside, none between", {-0.1f, -1000, 10}, {0.1f, 1000, 12}, true, true},
            {"wholly left", {-1000, -1, 10}, {-900, 1, 12}, false, true},
            {"wholly above", {-1, 900, 10}, {1, 1000, 12}, false, true},
            {"across the right edge", {5, -1, 10}, {15, 1, 12}, true, true},
        },
        projection, 65.0f);
}

TEST(VisibilityTests, TheBoxIsPlacedByTheRenderMatrix) {
    Matrix4x4 projection;
    render::MatrixPerspectiveFovLH(projection, 90.0f, 1.0f, 1.0f, 65.0f);
    // The same unit box in front of the camera, behind it, and turned half round onto it.
    Matrix4x4 moved = Identity();
    moved(3, 2) = 10.0f;
    Matrix4x4 behind = Identity();
    behind(3, 2) = -10.0f;
    Matrix4x4 turned;
    render::MatrixRotationY(turned, 180.0f);
    turned(3, 2) = 0.0f;
    const std::vector<BoxCase> box = {{"unit box", {-0.5f, -0.5f, -5.5f}, {0.5f, 0.5f, -4.5f}, false, true}};
    RunCases(box, projection, 65.0f, Identity());
    RunCases({{"moved ahead", {-0.5f, -0.5f, -5.5f}, {0.5f, 0.5f, -4.5f}, true, false}}, projection, 65.0f, moved);
    RunCases(box, projection, 65.0f, behind);
    RunCases({{"turned round", {-0.5f, -0.5f, -5.5f}, {0.5f, 0.5f, -4.5f}, true, false}}, projection, 65.0f, turned);
}

TEST(VisibilityTests, OrthographicBoxes) {
    // 20 x 20 units, depth 0 to 64 (1/64 is exact, so the far plane projects to exactly 1).
    Matrix4x4 projection;
    render::MatrixOrthoLH(projection, 20.0f, 20.0f, 0.0f, 64.0f);
    RunCases(
        {
            {"wholly inside", {-1, -1, 10}, {1, 1, 12}, true, false},
            {"in front of the near plane", {-1, -1, -5}, {1, 1, -1}, false, true},
            {"straddling the near plane", {-1, -1, -1}, {1, 1, 1}, true, true},
            {"ending exactly on the far range", {-1, -1, 60}, {1, 1, 64}, true, false},
            {"beyond the far range", {-1, -1, 65}, {1, 1, 70}, false, true},
            {"left and right outside, none between", {-50, -1, 10}, {50, 1, 12}, true, true},
            {"wholly right", {11, -1, 10}, {20, 1, 12}, false, true},
            {"wholly below", {-1, -20, 10}, {1, -11, 12}, false, true},
            // The side planes do not widen with depth.
            {"far and wide", {11, -1, 50}, {12, 1, 52}, false, true},
        },
        projection, 1200.0f);
}

// The test settles most boxes from their centre and extent and sends only those near a plane
// through the corners: over boxes swept across every plane in steps far finer and far coarser than
// the rounding of the corner test, turned, scaled and placed by render matrices of every size, both
// answers must always be the corner test's.
TEST(VisibilityTests, SettlingABoxQuicklyAgreesWithTheCornerTest) {
    Matrix4x4 perspective;
    render::MatrixPerspectiveFovLH(perspective, 73.7398f, 4.0f / 3.0f, 1.0f, 3000.0f);
    Matrix4x4 narrow;
    render::MatrixPerspectiveFovLH(narrow, 10.0f, 1.0f, 0.01f, 100000.0f);
    Matrix4x4 orthographic;
    render::MatrixOrthoLH(orthographic, 20.0f, 15.0f, 0.0f, 64.0f);
    struct Camera {
        const Matrix4x4* projection;
        float farRange;
        float depth;  // a depth inside the view
    };
    const Camera cameras[] = {{&perspective, 3000.0f, 40.0f},
                              {&perspective, 50.0f, 40.0f},
                              {&narrow, 100000.0f, 500.0f},
                              {&orthographic, 1.0f, 30.0f}};
    std::vector<Matrix4x4> placements;
    for (const float turn : {0.0f, 30.0f, 90.0f, 181.0f}) {
        for (const float scale : {1e-3f, 1.0f, 7.5f}) {
            Matrix4x4 m;
            render::MatrixRotationEuler(m, {turn * 0.5f, turn, turn * 0.25f});
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) m(r, c) *= scale;
            placements.push_back(m);
        }
    }
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int cases = 0;
    for (const Camera& camera : cameras) {
        for (const Matrix4x4& placement : placements) {
            // Boxes centred on points along the three axes through the view, out past every plane,
            // at coarse steps and at steps of a few units in the last place around the planes.
            for (int axis = 0; axis < 3; ++axis) {
                for (int step = -60; step <= 60; ++step) {
                    const float reach = axis == 2 ? camera.depth * 1.6f : camera.depth * 1.3f;
                    float offset = reach * static_cast<float>(step) / 40.0f;
                    if (step % 3 == 0) offset *= 1.0f + 1e-7f * static_cast<float>(step % 7);
                    Matrix4x4 m = placement;
                    m(3, 0) = axis == 0 ? offset : 0.0f;
                    m(3, 1) = axis == 1 ? offset : 0.0f;
                    m(3, 2) = axis == 2 ? offset : camera.depth;
                    const float size = 0.5f + 2.0f * next();
                    const float low[3] = {-size * next(), -size * next(), -size * next()};
                    const float high[3] = {size * next(), size * next(), size * next()};
                    bool quickPartly = false, cornerPartly = true;
                    const bool quick = TestBoxVisible(low, high, m, *camera.projection, camera.farRange, quickPartly);
                    const bool corners =
                        TestBoxCornerByCorner(low, high, m, *camera.projection, camera.farRange, cornerPartly);
                    ASSERT_EQ(quick, corners) << "axis " << axis << " step " << step;
                    ASSERT_EQ(quickPartly, cornerPartly) << "axis " << axis << " step " << step;
                    ++cases;
                }
            }
        }
    }
    EXPECT_GT(cases, 4000);
    // Points and boxes lying exactly on a plane, and matrices holding infinities or NaN.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Matrix4x4> odd;
    for (const float bad : {inf, -inf, nan, 0.0f}) {
        Matrix4x4 m = Identity();
        m(3, 2) = 40.0f;
        m(0, 0) = bad;
        odd.push_back(m);
        m = Identity();
        m(3, 0) = bad;
        odd.push_back(m);
    }
    const float flat[3] = {0.0f, 0.0f, 0.0f};
    const float nearPlane[3] = {0.0f, 0.0f, 1.0f};
    for (const Matrix4x4& m : odd) {
        for (const float* low : {flat, nearPlane}) {
            bool quickPartly = false, cornerPartly = true;
            EXPECT_EQ(TestBoxVisible(low, nearPlane, m, perspective, 3000.0f, quickPartly),
                      TestBoxCornerByCorner(low, nearPlane, m, perspective, 3000.0f, cornerPartly));
            EXPECT_EQ(quickPartly, cornerPartly);
        }
    }
}

TEST(VisibilityTests, TheTrivialTestsAcceptEverythingAndClearTheFlag) {
    Queue().partlyOutside = true;
    EXPECT_TRUE(AcceptAllVisible());
    EXPECT_FALSE(Queue().partlyOutside);
    Queue().partlyOutside = true;
    geometry::SurfaceRecord surface;
    EXPECT_TRUE(AcceptSurface(surface));
    EXPECT_TRUE(Queue().partlyOutside) << "the surface test writes nothing";
    Queue().partlyOutside = false;

    InstallVisibilityTests(true);
    EXPECT_EQ(Queue().tests.entity, &TestEntityVisible);
    EXPECT_EQ(Queue().tests.subtree, &TestSubtreeVisible);
    EXPECT_EQ(Queue().tests.surface, &TestSurfaceVisible);
    InstallVisibilityTests(false);
    EXPECT_EQ(Queue().tests.entity, &AcceptAllVisible);
    EXPECT_EQ(Queue().tests.subtree, &AcceptAllVisible);
    EXPECT_EQ(Queue().tests.surface, &AcceptSurface);
}

}  // namespace
}  // namespace orv::pipeline
