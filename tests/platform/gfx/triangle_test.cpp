// The smoke test: one flat triangle drawn into a 64 x 64 target, probed and saved as a picture.
#include <cstdio>

#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using TriangleTest = GfxTest;

constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kRed = 0xFFFF0000;

TEST_F(TriangleTest, DrawsAFlatTriangleWithItsApexAtTheTop) {
    std::printf("GL renderer: %s\n", RendererName().c_str());
    constexpr int n = 64;
    Scene scene(n, n);
    ASSERT_TRUE(scene.ClearColor(kBlue));
    auto program = FlatProgram();
    ASSERT_TRUE(program);
    ASSERT_TRUE(SetColour(*program, 1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(BindProgram(program.get()));
    // Apex at (32, 8), base from (56, 56) to (8, 56), in pixels from the top left.
    Positions triangle({ClipX(32, n), ClipY(8, n), ClipX(56, n), ClipY(56, n), ClipX(8, n), ClipY(56, n)});
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, triangle.count}));

    const std::vector<std::uint32_t> pixels = scene.Pixels();
    SavePng(scene, "gfx_triangle.png");
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * n + x)]; };
    EXPECT_EQ(at(32, 40), kRed) << "inside";
    EXPECT_EQ(at(32, 4), kBlue) << "outside, above the apex";
    // Row 40's pixel centres lie at y = 40.5, where the left edge crosses x = 15.75.
    EXPECT_EQ(at(16, 40), kRed) << "just inside the left edge";
    EXPECT_EQ(at(15, 40), kBlue) << "just outside the left edge";
}

}  // namespace
}  // namespace orv::platform::gfx::tests
