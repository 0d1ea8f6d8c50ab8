// Viewports: creation and defaults, automatic resizing from the reference (and a reference window
// of size 0), window order, default viewports, the 2D matrices and the coordinate conversions.
#include <cmath>

#include "render/math/matrix_ops.h"
#include "scene/view/camera_record.h"
#include "tests/scene/view/view_fixture.h"

namespace orv::scene::test {
namespace {

using ViewportTest = ViewTest;

TEST_F(ViewportTest, MakeViewportNeedsADxWindowAndStartsWithItsDefaults) {
    engine.dxWindows = false;
    // Without a usable window the command returns 0 and makes no viewport.
    EXPECT_EQ(cmd.MakeViewport(0, 0, 10, 10, 0), 0u);
    engine.dxWindows = true;
    const std::uintptr_t v = cmd.MakeViewport(1, 2, -1, -1, 0);
    ASSERT_NE(v, 0u);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    cmd.GetViewportDimensions(v, &x, &y, &w, &h);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    // A size of -1 asks for the whole window, so it stays unresolved until there is a window to
    // take it from.
    EXPECT_EQ(w, -1) << "no window gives no size";
    EXPECT_EQ(h, -1);
    EXPECT_EQ(cmd.GetViewportColor(v), 0xA8A8A8);
    EXPECT_EQ(cmd.GetViewportVisible(v), 1);
    EXPECT_EQ(cmd.GetViewportTransparent(v), 0);
    EXPECT_EQ(cmd.GetViewportAutoResize(v), 1);
    EXPECT_EQ(cmd.GetViewportCamera(v), 0u);
    EXPECT_EQ(cmd.GetViewportWindow(v), 0u);
    EXPECT_EQ(cmd.GetViewportWindowOrder(v), 0);
    EXPECT_NE(cmd.GetViewportWorld(v), 0u);
    EXPECT_NE(cmd.GetViewportWorld(v), reinterpret_cast<std::uintptr_t>(world)) << "a 2D world of its own";
    // The first viewport made becomes the default without being asked for.
    EXPECT_EQ(cmd.GetDefaultViewport(0), v);
    cmd.SetViewportVisible(v, 0);
    cmd.SetViewportTransparent(v, 1);
    cmd.SetViewportColor(v, 0x123456);
    EXPECT_EQ(cmd.GetViewportVisible(v), 0);
    EXPECT_EQ(cmd.GetViewportTransparent(v), 1);
    EXPECT_EQ(cmd.GetViewportColor(v), 0x123456);
}

TEST_F(ViewportTest, AutoResizeScalesFromTheReference) {
    auto window = Window(200, 100);
    const std::uintptr_t full = cmd.MakeViewport(0, 0, -1, -1, 0);
    // The lower right quarter of the 200 by 100 window, so position and size both have to scale.
    const std::uintptr_t quarter = cmd.MakeViewport(100, 50, 100, 50, 0);
    const std::uintptr_t fixed = cmd.MakeViewport(10, 10, 20, 20, 0);
    for (std::uintptr_t v : {full, quarter, fixed}) Attach(V(v), window);
    // Turned off after attaching, so this viewport should ignore the resizes below.
    cmd.SetViewportAutoResize(fixed, 0);
    // Attaching turned the requested width of -1 into the window's width.
    EXPECT_EQ(cmd.GetViewportWidth(full), 200);
    struct Step {
        std::int32_t width, height;
        ViewportRect full, quarter;
    };
    // The two axes scale separately from the 200 by 100 reference. For 300 by 300 the factors are
    // 1.5 and 3, which takes the quarter's x from 100 to 150 and its y from 50 to 150. Each row
    // starts from the reference and not from the row before, so 300 by 300 is right even after 100
    // by 50.
    const Step steps[] = {
        {400, 100, {0, 0, 400, 100}, {200, 50, 200, 50}},
        {100, 50, {0, 0, 100, 50}, {50, 25, 50, 25}},
        {300, 300, {0, 0, 300, 300}, {150, 150, 150, 150}},
        {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        window.width = s.width;
        window.height = s.height;
        // Changing the window's fields does nothing by itself; the rectangles move only in this
        // call.
        UpdateWindowViewports(window);
        for (auto [v, want] : {std::pair{full, s.full}, std::pair{quarter, s.quarter}}) {
            const ViewportRect& r = V(v).rect;
            EXPECT_EQ(r.x, want.x) << s.width;
            EXPECT_EQ(r.y, want.y) << s.width;
            EXPECT_EQ(r.width, want.width) << s.width;
            EXPECT_EQ(r.height, want.height) << s.width;
        }
        EXPECT_EQ(V(fixed).rect.width, 20) << "auto-resize off keeps its rectangle";
    }
    // Setting a rectangle after a resize makes it the new reference.
    window.width = 100;
    window.height = 100;
    // The window was at 0 by 0 in the last step. Scaling from the rectangle of that moment could
    // never bring the size back, which is why the reference is kept apart.
    UpdateWindowViewports(window);
    // From here the reference is 10, 10, 50, 50 in a 100 by 100 window.
    cmd.SetViewportDimensions(quarter, 10, 10, 50, 50);
    window.width = 200;
    UpdateWindowViewports(window);
    // Only the width doubled, so x goes from 10 to 20 and the width from 50 to 100, while the
    // height stays at 50.
    EXPECT_EQ(V(quarter).rect.x, 20);
    EXPECT_EQ(V(quarter).rect.width, 100);
    EXPECT_EQ(V(quarter).rect.height, 50);
    // The window is a local variable, so its viewports are killed while it still exists, and each
    // must take itself off the window's list.
    for (std::uintptr_t v : {full, quarter, fixed}) cmd.KillViewport(v);
    EXPECT_TRUE(window.viewports.empty());
}

TEST_F(ViewportTest, ReferenceWindowOfSizeZeroLeavesTheRectangleDefined) {
    auto window = Window(0, 0);
    const std::uintptr_t v = cmd.MakeViewport(5, 6, 30, 40, 0);
    Attach(V(v), window);
    // A reference of 0 gives no ratio to scale by. The rectangle has to stay as it was set instead
    // of being divided by zero.
    EXPECT_EQ(V(v).referenceWindowWidth, 0);
    window.width = 640;
    window.height = 480;
    UpdateWindowViewports(window);
    EXPECT_EQ(V(v).rect.x, 5);
    EXPECT_EQ(V(v).rect.y, 6);
    EXPECT_EQ(V(v).rect.width, 30);
    EXPECT_EQ(V(v).rect.height, 40);
    // A huge scale saturates instead of overflowing the integers.
    window.width = 1;
    window.height = 1;
    cmd.SetViewportDimensions(v, 2000000000, 0, 2000000000, 1);
    // The width scales by two thousand million, giving about 4 times 10 to the 18th, far beyond a
    // 32-bit integer. Only the sign is checked, since a wrapped result could come out negative or
    // zero.
    window.width = 2000000000;
    UpdateWindowViewports(window);
    EXPECT_GT(V(v).rect.width, 0);
    cmd.KillViewport(v);
}

TEST_F(ViewportTest, WindowOrderAndDefaults) {
    auto window = Window(100, 100);
    const std::uintptr_t a = cmd.MakeViewport(0, 0, -1, -1, 0);
    const std::uintptr_t b = cmd.MakeViewport(0, 0, -1, -1, 0);
    const std::uintptr_t c = cmd.MakeViewport(0, 0, -1, -1, 0);
    for (std::uintptr_t v : {a, b, c}) Attach(V(v), window);
    EXPECT_EQ(cmd.GetViewportWindowOrder(b), 1);
    // Moves the last viewport to the front and shifts the others back by one: c, a, b.
    cmd.SetViewportWindowOrder(c, 0);
    EXPECT_EQ(cmd.GetViewportWindowOrder(c), 0);
    EXPECT_EQ(cmd.GetViewportWindowOrder(a), 1);
    // A position past the end is clamped to the last index, which is 2 for three viewports.
    cmd.SetViewportWindowOrder(c, 99);
    EXPECT_EQ(cmd.GetViewportWindowOrder(c), 2);
    EXPECT_EQ(window.viewports.size(), 3u);
    EXPECT_EQ(WindowDefaultViewport(window), &V(a));
    // Killing the default viewport makes the next one the default, for the window and the process.
    EXPECT_EQ(cmd.GetDefaultViewport(0), a);
    cmd.KillViewport(a);
    EXPECT_EQ(cmd.GetDefaultViewport(0), b);
    EXPECT_EQ(WindowDefaultViewport(window), &V(b));
    cmd.SetDefaultViewport(c, 0);
    EXPECT_EQ(cmd.GetDefaultViewport(0), c);
    // Passing no viewport does not leave the default empty. It falls back to the oldest one still
    // alive, here `b`.
    cmd.SetDefaultViewport(0, 0);
    EXPECT_EQ(cmd.GetDefaultViewport(0), b);
    cmd.KillViewport(b);
    cmd.KillViewport(c);
}

TEST_F(ViewportTest, WorldsAreSharedAndReleasedSafely) {
    const std::uintptr_t v = cmd.MakeViewport(0, 0, 10, 10, 0);
    const std::uintptr_t own = cmd.GetViewportWorld(v);
    // The viewport now shows a world it did not create, and its original 2D world lives on without
    // it.
    cmd.SetViewportWorld(v, reinterpret_cast<std::uintptr_t>(world));
    EXPECT_EQ(cmd.GetViewportWorld(v), reinterpret_cast<std::uintptr_t>(world));
    EXPECT_NE(own, 0u);
    cmd.KillWorld(own);  // the old world was kept and may go
    const std::uintptr_t other = cmd.MakeWorld();
    cmd.SetViewportWorld(v, other);
    cmd.KillWorld(other);
    // The viewport pointed at the killed world, so its reference has to be cleared or later calls
    // would read a freed record.
    EXPECT_EQ(cmd.GetViewportWorld(v), 0u) << "a released world leaves no dangling world";
    cmd.KillViewport(v);
}

TEST_F(ViewportTest, TwoDMatricesPutWorldPointsOnPixels) {
    const std::uintptr_t v = cmd.MakeViewport(0, 0, 200, 100, 0);
    struct Case {
        render::Vector3 point;
        float x, y, depth;
    };
    // The larger z is the nearer one: 600 gives depth 0, 0 gives 0.5 and -600 gives 1.
    for (const Case& c :
         {Case{{0, 0, 0}, 0, 0, 0.5f}, Case{{200, 100, 600}, 200, 100, 0.0f}, Case{{50, 25, -600}, 50, 25, 1.0f}}) {
        // TransformCoord writes its result into the argument, so it works on a copy.
        render::Vector3 p = c.point;
        render::TransformCoord(p, V(v).viewProjection2D);
        // Turns clip coordinates from -1 to 1 into pixels using half the width, 100, and half the
        // height, 50. Clip y points up and pixel y down, hence the reversed sign: the point at
        // 200, 100 has clip position 1, -1.
        EXPECT_NEAR((p.x + 1.0f) * 100.0f, c.x, 1e-3f);
        EXPECT_NEAR((1.0f - p.y) * 50.0f, c.y, 1e-3f);
        EXPECT_NEAR(p.z, c.depth, 1e-5f);
    }
}

TEST_F(ViewportTest, ConversionsWithoutAndWithACamera) {
    render::Vector3 untouched{7, 7, 7};
    // The output keeps its old values, so callers without a viewport must set it beforehand.
    ConvertViewportPointTo3D(nullptr, 0, 0, untouched, 1.0f);
    EXPECT_TRUE(VectorNear(untouched, {7, 7, 7})) << "no viewport writes nothing";
    const std::uintptr_t v = cmd.MakeViewport(0, 0, 200, 100, 0);
    float x = 0, y = 0, z = 0;
    cmd.ConvertViewportCoordTo3D(v, 100.0f, 50.0f, &x, &y, &z, 5.0f);
    // With no camera the viewport's centre maps to the origin, and the given depth becomes z.
    EXPECT_TRUE(VectorNear({x, y, z}, {0, 0, 5}));
    const std::uintptr_t camera = cmd.MakeCamera(0);
    cmd.SetViewportCamera(v, camera);
    // Moved along x only, so a conversion that ignored the camera's position would give 0 for x
    // instead of 10.
    cmd.PositionEnt(camera, 10.0f, 0.0f, 0.0f, 1);
    // The centre at depth 20 is 20 ahead of the camera, and projects back to the centre.
    cmd.ConvertViewportCoordTo3D(v, 100.0f, 50.0f, &x, &y, &z, 20.0f);
    EXPECT_TRUE(VectorNear({x, y, z}, {10, 0, 20}, 1e-3f));
    float px = 0, py = 0, depth = 0;
    cmd.ConvertViewportCoordFrom3D(v, &px, &py, 10.0f, 0.0f, 20.0f, &depth);
    EXPECT_NEAR(px, 100.0f, 1e-3f);
    EXPECT_NEAR(py, 50.0f, 1e-3f);
    EXPECT_NEAR(depth, 20.0f, 1e-3f);
    cmd.ConvertViewportCoordFrom3D(v, &px, &py, 10.0f, 0.0f, -20.0f, &depth);
    EXPECT_NEAR(depth, -20.0f, 1e-3f) << "behind the camera the depth is negative";
    // A point up and right of the centre lands up and right in pixels; round trip at its distance.
    float vec[3] = {0, 0, 0};
    cmd.ConvertViewportCoordTo3DEx(v, 150.0f, 20.0f, vec, 30.0f);
    // The depth output is optional, so null is accepted here.
    cmd.ConvertViewportCoordFrom3DEx(v, &px, &py, vec, nullptr);
    EXPECT_NEAR(px, 150.0f, 0.1f);
    EXPECT_NEAR(py, 20.0f, 0.1f);
    // Orthographic: the depth is the z given.
    cmd.SetCameraProj(camera, 1);
    cmd.ConvertViewportCoordTo3D(v, 100.0f, 50.0f, &x, &y, &z, 9.0f);
    EXPECT_TRUE(VectorNear({x, y, z}, {10, 0, 9}, 1e-3f));
}

}  // namespace
}  // namespace orv::scene::test
