// Two-sided stencil: front faces and back faces count the stencil up and down on their own, and
// later draws test against the counts through the read mask.
#include <cstring>

#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using StencilTest = GfxTest;

constexpr int kWidth = 12;
constexpr int kHeight = 4;

std::vector<float> Quad(float x0, float x1, bool clockwise) {
    std::vector<float> xy = QuadOf(x0, 0, x1, kHeight, kWidth, kHeight);
    if (!clockwise) {
        // Swap the second and third corner of each triangle.
        for (std::size_t t = 0; t < xy.size(); t += 6) {
            std::swap(xy[t + 2], xy[t + 4]);
            std::swap(xy[t + 3], xy[t + 5]);
        }
    }
    return xy;
}

std::vector<int> StencilRow(const Scene& scene) {
    const std::vector<std::uint8_t> bytes = scene.Bytes(*scene.depthStencil);
    std::vector<int> row;
    for (int x = 0; x < kWidth; ++x) row.push_back(bytes[static_cast<std::size_t>(4 * (kWidth + x))]);  // row 1
    return row;
}

struct CountCase {
    const char* name;
    bool frontCounterClockwise;
    int counts[3];  // per third of the target, left to right
};

TEST_F(StencilTest, FrontAndBackFacesCountOnTheirOwnAndLaterDrawsTestTheCounts) {
    const CountCase cases[] = {
        {"clockwise fronts", false, {2, 1, 255}},
        {"counter-clockwise fronts", true, {254, 255, 1}},
    };
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(kWidth, kHeight, PixelFormat::kBgra8, PixelFormat::kDepth24Stencil8);
        ClearRequest clear;
        clear.color = clear.stencil = true;
        clear.rgba[3] = 1.0f;
        ASSERT_TRUE(scene.framebuffer->Clear(clear));
        RasterState raster = NoCulling();
        raster.frontCounterClockwise = c.frontCounterClockwise;
        ASSERT_TRUE(ApplyRasterState(raster));
        DepthStencilState counting = NoDepthOrStencil();
        counting.stencilTest = true;
        counting.front.pass = StencilOp::kIncrementWrap;
        counting.back.pass = StencilOp::kDecrementWrap;
        ASSERT_TRUE(ApplyDepthStencilState(counting, 0));
        BlendState noColour;
        noColour.targets[0].writeMask = 0;
        ASSERT_TRUE(ApplyBlendState(noColour));

        // Clockwise over the left two thirds, twice; counter-clockwise over the right two thirds.
        Positions clockwise(Quad(0, 8, true));
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, clockwise.count}));
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, clockwise.count}));
        Positions counterClockwise(Quad(4, 12, false));
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, counterClockwise.count}));
        const std::vector<int> row = StencilRow(scene);
        for (int x = 0; x < kWidth; ++x) EXPECT_EQ(row[static_cast<std::size_t>(x)], c.counts[x / 4]) << "column " << x;

        // Draw white where (stored & 1) == (3 & 1): the odd counts.
        DepthStencilState testing = NoDepthOrStencil();
        testing.stencilTest = true;
        testing.readMask = 1;
        testing.front.func = testing.back.func = CompareFunc::kEqual;
        ASSERT_TRUE(ApplyDepthStencilState(testing, 3));
        ASSERT_TRUE(ApplyBlendState(BlendState{}));
        Positions all(Quad(0, 12, true));
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, all.count}));
        for (int x = 0; x < kWidth; ++x) {
            const bool odd = c.counts[x / 4] % 2 == 1;
            EXPECT_EQ(scene.At(x, 1), odd ? 0xFFFFFFFFu : 0xFF000000u) << "column " << x;
        }
    }
}

}  // namespace
}  // namespace orv::platform::gfx::tests
