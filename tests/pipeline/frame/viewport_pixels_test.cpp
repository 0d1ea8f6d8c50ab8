// Pixels of viewports and z-groups on both back-ends: the window viewport cleared with its colour,
// a second viewport over it, hidden, of width 0 or transparent (no colour clear); a z-group drawn
// over the one below whatever the depths; and the window's draw callback after each viewport's 3D
// scene and overlay.
#include <vector>

#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

using ViewportPixels = FrameTest;

TEST_P(ViewportPixels, ViewportsAreClearedUnlessHiddenEmptyOrTransparent) {
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    struct Case {
        const char* name;
        bool visible;
        std::int32_t width;
        bool transparent;
        std::uint32_t corner;  // the pixel inside the second viewport
    };
    const Case cases[] = {
        {"a second viewport", true, 16, false, 0x00FF00},
        {"hidden", false, 16, false, 0x112233},
        {"width 0", true, 0, false, 0x112233},
        {"transparent", true, 16, true, 0x112233},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t second = cmd.MakeViewport(0, 0, 16, 12, window);
        ASSERT_NE(second, 0u);
        cmd.SetViewportColor(second, 0x00FF00);
        cmd.SetViewportVisible(second, c.visible ? 1 : 0);
        cmd.SetViewportSize(second, c.width, 12);
        cmd.SetViewportTransparent(second, c.transparent ? 1 : 0);
        Step();
        EXPECT_EQ(Pixel(4, 4), c.corner);
        EXPECT_EQ(Pixel(kWidth - 4, kHeight - 4), 0x112233u) << "the window viewport";
        cmd.KillViewport(second);
    }
    Screenshot("viewport_clears.png");
}

TEST_P(ViewportPixels, AHigherZGroupIsDrawnOverALowerOneWhateverTheDepths) {
    std::uintptr_t nearSurface = 0, farSurface = 0;
    const std::uintptr_t nearSquare = MakeSquare(0.0f, 0.0f, 5.0f, 2.0f, &nearSurface);
    const std::uintptr_t farSquare = MakeSquare(0.0f, 0.0f, 20.0f, 16.0f, &farSurface);
    cmd.SetSurfaceColor(nearSurface, 0x0000FF);
    cmd.SetSurfaceColor(farSurface, 0x00FF00);
    cmd.RotateEnt(cmd.GetDefaultLight(0), 0, 0, 0, 1);
    Step();
    EXPECT_GT(Red(Pixel(kWidth / 2, kHeight / 2)), 200) << "the nearer square in front";
    cmd.SetEntZGroup(farSquare, 1, 0);
    Step();
    Screenshot("zgroup_over.png");
    EXPECT_GT(Green(Pixel(kWidth / 2, kHeight / 2)), 200) << "z-group 1 over z-group 0";
    EXPECT_LT(Red(Pixel(kWidth / 2, kHeight / 2)), 60);
    cmd.KillEnt(nearSquare);
    cmd.KillEnt(farSquare);
}

TEST_P(ViewportPixels, AlphaSortedSquaresBlendFarthestFirst) {
    // Half-transparent full-bright squares at depths 10 (red), 30 (green) and 20 (blue) over black:
    // drawn farthest first, the centre is 1/2 red + 1/4 blue + 1/8 green.
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
    const struct {
        float z;
        std::int32_t colour;  // red in the lowest byte
    } squares[] = {{10.0f, 0x0000FF}, {30.0f, 0x00FF00}, {20.0f, 0xFF0000}};
    std::vector<std::uintptr_t> meshes;
    for (const auto& square : squares) {
        std::uintptr_t surface = 0;
        // The depth that sorts is the entity's origin's: the squares are placed, not built, there.
        meshes.push_back(MakeSquare(0.0f, 0.0f, 0.0f, 2.0f, &surface));
        cmd.PositionEnt(meshes.back(), 0, 0, square.z, 1);
        cmd.SetSurfaceColor(surface, square.colour);
        cmd.SetSurfaceFullBright(surface, 1);
        cmd.SetSurfaceColorAlpha(surface, 128);
        cmd.SetSurfaceAlphaSort(surface, 1);
    }
    Step();
    Screenshot("alpha_sorted.png");
    const std::uint32_t centre = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(Red(centre), 128, 4) << std::hex << centre;
    EXPECT_NEAR(Blue(centre), 64, 4) << std::hex << centre;
    EXPECT_NEAR(Green(centre), 32, 4) << std::hex << centre;
    for (std::uintptr_t mesh : meshes) cmd.KillEnt(mesh);
}

std::vector<std::pair<std::uintptr_t, std::int32_t>> g_calls;
void RecordCall(std::uintptr_t viewport, std::int32_t phase, std::int32_t reserved) {
    EXPECT_EQ(reserved, 0);
    g_calls.emplace_back(viewport, phase);
}

TEST_P(ViewportPixels, TheWindowCallbackFollowsEachViewportsSceneAndOverlay) {
    g_calls.clear();
    const std::uintptr_t viewport = cmd.GetDefaultViewport(window);
    const std::uintptr_t cameraless = cmd.MakeViewport(0, 0, 8, 8, window);
    cmd.SetWindowDrawCallback(window, reinterpret_cast<void*>(&RecordCall));
    Step();
    cmd.SetWindowDrawCallback(window, nullptr);
    const std::vector<std::pair<std::uintptr_t, std::int32_t>> expected{{viewport, 0}, {viewport, 1}, {cameraless, 1}};
    EXPECT_EQ(g_calls, expected);
    cmd.KillViewport(cameraless);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, ViewportPixels, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
