// Fixed-function state: blending per colour slot, write masks, depth tests with depth range and
// bias, culling by winding, fill modes, and viewports counted from the top.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using StateTest = GfxTest;

// Colours are packed as 0xAARRGGBB, alpha in the top byte. Tests that compare with these two words
// check alpha as well, so a target has to be cleared to opaque black for an untouched pixel to
// equal kBlack.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Within one step per channel.
::testing::AssertionResult Near(std::uint32_t got, std::uint32_t want) {
    // Takes the words apart byte by byte, because a difference of whole words misleads: 0x0100 and
    // 0x00FF are one apart as numbers but 255 apart in their low channel. The shift binds tighter
    // than the mask, so no brackets are needed.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(got >> shift & 0xFF);
        const int b = static_cast<int>(want >> shift & 0xFF);
        // One step of slack covers rounding: 0.5 in eight bits is 127.5 and may be stored as 0x7F
        // or 0x80.
        if (std::abs(a - b) > 1) {
            char text[64];
            std::snprintf(text, sizeof text, "got 0x%08X, want 0x%08X", got, want);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// A row of the blending table: drawing `source` over a target cleared to `dest` with `blend` in
// slot 0 has to give `want`.
struct BlendCase {
    const char* name;
    TargetBlend blend;
    // Red, green, blue, alpha, the order in which SetColour takes them; the two packed words below
    // have alpha first.
    float source[4];
    std::uint32_t dest;  // cleared to, 0xAARRGGBB
    std::uint32_t want;
};

// Builds an enabled blend that uses the same operation for colour and for alpha. A row that needs
// blending off has to spell out the aggregate, as the write mask row does.
TargetBlend Blend(BlendFactor source, BlendFactor dest, BlendOp op, BlendFactor sourceAlpha, BlendFactor destAlpha,
                  std::uint8_t mask = kWriteAll) {
    return {true, source, dest, op, sourceAlpha, destAlpha, op, mask};
}

TEST_F(StateTest, BlendingMixesSourceAndTargetAsTheFactorsSay) {
    using F = BlendFactor;
    // Worked from the first row: red is 0.25 x 255 = 64 (0x40), blue is 0.75 x 255 = 191 (0xBF),
    // and alpha, with factors one and zero, is the source's 0.25 (0x40). In the second row alpha
    // adds up to just over 255 and is clamped to 0xFF. In the third, green is 128 - 127.5, close
    // to nothing. The last row turns blending off, so green and blue keep 0x20 and 0x30 through
    // the mask alone.
    const BlendCase cases[] = {
        {"alpha blending",
         Blend(F::kSrcAlpha, F::kInvSrcAlpha, BlendOp::kAdd, F::kOne, F::kZero),
         {1.0f, 0.0f, 0.0f, 0.25f},
         0xFF0000FF,
         0x404000BF},
        {"adding",
         Blend(F::kOne, F::kOne, BlendOp::kAdd, F::kOne, F::kOne),
         {0.5f, 0.25f, 0.0f, 0.5f},
         0x80404080,
         0xFFBF8080},
        {"target minus source",
         Blend(F::kOne, F::kOne, BlendOp::kReverseSubtract, F::kOne, F::kOne),
         {0.25f, 0.5f, 0.0f, 0.0f},
         0xFF808080,
         0xFF400080},
        {"the larger",
         Blend(F::kOne, F::kOne, BlendOp::kMax, F::kOne, F::kOne),
         {1.0f, 0.0f, 0.25f, 0.0f},
         0xFF408080,
         0xFFFF8080},
        {"the constant's share",
         Blend(F::kConstant, F::kInvConstant, BlendOp::kAdd, F::kOne, F::kZero),
         {1.0f, 1.0f, 1.0f, 1.0f},
         0xFF000000,
         0xFF40BF80},
        {"target colour times source",
         Blend(F::kDestColor, F::kZero, BlendOp::kAdd, F::kOne, F::kZero),
         {0.5f, 1.0f, 0.0f, 1.0f},
         0xFF80FF80,
         0xFF40FF00},
        {"red and alpha written only",
         {false, F::kOne, F::kZero, BlendOp::kAdd, F::kOne, F::kZero, BlendOp::kAdd, kWriteRed | kWriteAlpha},
         {1.0f, 1.0f, 1.0f, 0.5f},
         0xFF102030,
         0x80FF2030},
    };
    auto program = FlatProgram();
    ASSERT_TRUE(program && BindProgram(program.get()));
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per row, so no row blends over the result of the one before.
        Scene scene(2, 2);
        ASSERT_TRUE(scene.ClearColor(c.dest));
        BlendState state;
        state.targets[0] = c.blend;
        // Set for each row, though only the row with the constant factors depends on it: white
        // over black gives 0.25, 0.75 and 0.5, that is 0x40, 0xBF and 0x80. The fourth component
        // keeps its default, as that row's alpha factors are one and zero.
        state.constant[0] = 0.25f;
        state.constant[1] = 0.75f;
        state.constant[2] = 0.5f;
        ASSERT_TRUE(ApplyBlendState(state));
        ASSERT_TRUE(SetColour(*program, c.source[0], c.source[1], c.source[2], c.source[3]));
        // Two triangles over the whole 2 x 2 target, so the pixel read below is covered.
        Positions quad(QuadOf(0, 0, 2, 2, 2));
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
        EXPECT_TRUE(Near(scene.At(1, 1), c.want));
    }
}

// Uses slots 0 and 3 with nothing attached between them, so that blend state, shader output and
// attachment must agree on the slot number rather than on the order of attaching.
TEST_F(StateTest, EachColourSlotBlendsOnItsOwn) {
    auto framebuffer = Framebuffer::Create();
    auto first = Texture::Create({TextureShape::k2D, PixelFormat::kBgra8, 1, 1, 1, 1});
    auto second = Texture::Create({TextureShape::k2D, PixelFormat::kBgra8, 1, 1, 1, 1});
    ASSERT_TRUE(framebuffer && first && second);
    ASSERT_TRUE(framebuffer->SetColorTarget(0, {first.get(), 0, 0}));
    ASSERT_TRUE(framebuffer->SetColorTarget(3, {second.get(), 0, 0}));
    // No Scene is used here, so the test binds the framebuffer and sets the viewport itself.
    ASSERT_TRUE(BindFramebuffer(framebuffer.get()) && SetViewport({0, 0, 1, 1}));
    ClearRequest grey;
    grey.color = true;
    // Grey in both targets gives the blend something to add to. All four channels are equal, so
    // the byte order of the format does not matter when one byte is read back.
    grey.rgba[0] = grey.rgba[1] = grey.rgba[2] = grey.rgba[3] = 0.5f;
    ASSERT_TRUE(framebuffer->Clear(grey));
    BlendState state;
    // Slot 0 keeps its default state, which has to replace what is there. Both shader outputs are
    // 0.25, so a difference between the two textures can come only from the blend state.
    state.targets[3] = Blend(BlendFactor::kOne, BlendFactor::kOne, BlendOp::kAdd, BlendFactor::kOne, BlendFactor::kOne);
    ASSERT_TRUE(ApplyBlendState(state));
    auto program = BuildOrFail(R"(#version 450 core
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.5, 1.0); }
)",
                               R"(#version 450 core
layout(location = 0) out vec4 zero;
layout(location = 3) out vec4 three;
void main() { zero = vec4(0.25); three = vec4(0.25); }
)");
    ASSERT_TRUE(program && BindProgram(program.get()));
    Positions quad(QuadOf(0, 0, 1, 1, 1));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(first->Read(first->WholeLevel(0), &bytes));
    // 0.25 x 255 is 64. Had slot 3's addition leaked into slot 0, this would be about 191.
    EXPECT_NEAR(bytes[0], 64, 1) << "slot 0 replaces";
    ASSERT_TRUE(second->Read(second->WholeLevel(0), &bytes));
    // The cleared 0.5 plus the drawn 0.25 is 0.75, and 0.75 x 255 is 191.
    EXPECT_NEAR(bytes[0], 191, 1) << "slot 3 adds";
}

// A row of the depth table. The depth range travels in the last two members of the viewport and
// the bias in the raster state, so both can change the depth before it is compared.
struct DepthCase {
    const char* name;
    CompareFunc func;
    float depth;  // of the drawn quad; the target holds 0.5
    Viewport viewport;
    RasterState raster;
    bool drawn;
};

// Only the constant part of the bias is set. The quads lie at one depth, with no slope for a
// slope-scaled bias to act on.
RasterState Biased(float constant) {
    RasterState state = NoCulling();
    state.depthBias = constant;
    return state;
}

TEST_F(StateTest, DepthTestsCompareWithTheRangeAndBiasApplied) {
    const Viewport whole{0, 0, 4, 4, 0.0f, 1.0f};
    // The rows with a range or a bias are chosen so that the plain depth would give the opposite
    // answer. The last one draws at 0.5625, which is behind 0.5, but the bias takes off 0.125 and
    // 0.4375 passes. The two equal rows need the cleared and the drawn 0.5 to land on the same
    // stored value.
    const DepthCase cases[] = {
        {"less, nearer", CompareFunc::kLess, 0.25f, whole, NoCulling(), true},
        {"less, farther", CompareFunc::kLess, 0.75f, whole, NoCulling(), false},
        {"less, equal", CompareFunc::kLess, 0.5f, whole, NoCulling(), false},
        {"less-equal, equal", CompareFunc::kLessEqual, 0.5f, whole, NoCulling(), true},
        {"greater, farther", CompareFunc::kGreater, 0.75f, whole, NoCulling(), true},
        {"never", CompareFunc::kNever, 0.25f, whole, NoCulling(), false},
        {"always, farther", CompareFunc::kAlways, 0.75f, whole, NoCulling(), true},
        // A depth range of 0.6 to 1 maps 0.25 to 0.7: behind what the target holds.
        {"less, nearer but pushed back by the range",
         CompareFunc::kLess,
         0.25f,
         {0, 0, 4, 4, 0.6f, 1.0f},
         NoCulling(),
         false},
        // 2^21 units of 2^-24 each add 0.125 to 0.4375.
        {"less, nearer but pushed back by the bias", CompareFunc::kLess, 0.4375f, whole, Biased(2097152.0f), false},
        {"less, nearer with a bias toward the viewer", CompareFunc::kLess, 0.5625f, whole, Biased(-2097152.0f), true},
    };
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bias rows count in steps of a 24-bit depth buffer; with a floating-point format the
        // same bias would move the depth by another amount.
        Scene scene(4, 4, PixelFormat::kBgra8, PixelFormat::kDepth24Stencil8);
        ClearRequest request;
        request.color = request.depth = true;
        // Opaque, so that a pixel the quad did not reach equals kBlack in its alpha too.
        request.rgba[3] = 1.0f;
        request.depthValue = 0.5f;
        ASSERT_TRUE(scene.framebuffer->Clear(request));
        DepthStencilState state;
        state.depthFunc = c.func;
        ASSERT_TRUE(ApplyDepthStencilState(state, 0));
        // Applied for each row, also where it is plain NoCulling(), so that a bias does not carry
        // over into the next row.
        ASSERT_TRUE(ApplyRasterState(c.raster));
        // Has to come after the scene is made and before the draw, as it brings the row's depth
        // range with it.
        ASSERT_TRUE(SetViewport(c.viewport));
        ASSERT_TRUE(SetDepth(*program, c.depth));
        Positions quad(QuadOf(0, 0, 4, 4, 4));
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
        EXPECT_EQ(scene.At(2, 2), c.drawn ? kWhite : kBlack);
    }
}

TEST_F(StateTest, WithoutDepthWritesTheTargetKeepsItsDepth) {
    Scene scene(4, 4, PixelFormat::kBgra8, PixelFormat::kDepth32F);
    ClearRequest request;
    request.depth = true;
    request.depthValue = 1.0f;
    ASSERT_TRUE(scene.framebuffer->Clear(request));
    auto program = FlatProgram();
    ASSERT_TRUE(program && BindProgram(program.get()) && SetDepth(*program, 0.25f));
    DepthStencilState state;
    state.depthWrite = false;
    ASSERT_TRUE(ApplyDepthStencilState(state, 0));
    Positions quad(QuadOf(0, 0, 4, 4, 4));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    std::vector<std::uint8_t> bytes = scene.Bytes(*scene.depthStencil);
    float depth = 0.0f;
    // The first four bytes are one corner pixel, which the quad covers like the rest of the
    // target.
    std::memcpy(&depth, bytes.data(), 4);
    EXPECT_EQ(depth, 1.0f);
    // The same draw with writes on must store 0.25. This shows that the first draw would have
    // passed the depth test as well, and that the flag alone kept 1.0 in place.
    state.depthWrite = true;
    ASSERT_TRUE(ApplyDepthStencilState(state, 0));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    bytes = scene.Bytes(*scene.depthStencil);
    std::memcpy(&depth, bytes.data(), 4);
    EXPECT_EQ(depth, 0.25f);
}

// A triangle faces front when its winding is the one that frontCounterClockwise selects. So a
// clockwise triangle is a front face if the flag is false, and kBack then leaves it standing.
struct CullCase {
    const char* name;
    CullMode cull;
    bool frontCounterClockwise;
    bool clockwise;  // the triangle's winding as seen on the target
    bool drawn;
};

TEST_F(StateTest, CullingJudgesWindingAsSeenOnTheTarget) {
    const CullCase cases[] = {
        {"cull back, clockwise front, clockwise", CullMode::kBack, false, true, true},
        {"cull back, clockwise front, counter-clockwise", CullMode::kBack, false, false, false},
        {"cull front, clockwise front, clockwise", CullMode::kFront, false, true, false},
        {"cull front, clockwise front, counter-clockwise", CullMode::kFront, false, false, true},
        {"cull back, counter-clockwise front, clockwise", CullMode::kBack, true, true, false},
        {"cull back, counter-clockwise front, counter-clockwise", CullMode::kBack, true, false, true},
        {"no culling, counter-clockwise", CullMode::kNone, false, false, true},
    };
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    constexpr int n = 8;
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(n, n);
        ASSERT_TRUE(scene.ClearColor(kBlack));
        RasterState raster;
        raster.cull = c.cull;
        raster.frontCounterClockwise = c.frontCounterClockwise;
        ASSERT_TRUE(ApplyRasterState(raster));
        // Top left, top right, bottom right: clockwise with rows counted downward.
        std::vector<float> xy = {ClipX(0, n), ClipY(0, n), ClipX(8, n), ClipY(0, n), ClipX(8, n), ClipY(8, n)};
        // Exchanging the second and third corners reverses the winding but covers the same pixels.
        // The comma puts both swaps, x and y, under the one condition.
        if (!c.clockwise) std::swap(xy[2], xy[4]), std::swap(xy[3], xy[5]);
        Positions triangle(xy);
        ASSERT_TRUE(Draw({Topology::kTriangleList, 0, 3}));
        // Pixel (6, 1) lies well inside the upper right half that the triangle covers, away from
        // its long side.
        EXPECT_EQ(scene.At(6, 1), c.drawn ? kWhite : kBlack);
    }
}

// Both fill modes draw the same triangle into the same scene; its corners sit on pixel centres so
// that lines and points land on known pixels.
TEST_F(StateTest, WireframeAndPointFillDrawOnlyEdgesOrCorners) {
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    constexpr int n = 16;
    Scene scene(n, n);
    ASSERT_TRUE(scene.ClearColor(kBlack));
    RasterState raster = NoCulling();
    raster.fill = FillMode::kWireframe;
    ASSERT_TRUE(ApplyRasterState(raster));
    // A triangle through the centres of pixels (2, 2), (13, 2) and (13, 13).
    Positions triangle(
        {ClipX(2.5f, n), ClipY(2.5f, n), ClipX(13.5f, n), ClipY(2.5f, n), ClipX(13.5f, n), ClipY(13.5f, n)});
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, 3}));
    EXPECT_EQ(scene.At(8, 2), kWhite) << "on the top edge";
    // (11, 5) is at least two pixels from the three edges, so a solid fill would turn it white and
    // an outline does not.
    EXPECT_EQ(scene.At(11, 5), kBlack) << "inside";
    // Without this clear the wireframe's top edge would still be white at (8, 2), where the point
    // mode is expected to leave black.
    ASSERT_TRUE(scene.ClearColor(kBlack));
    raster.fill = FillMode::kPoint;
    ASSERT_TRUE(ApplyRasterState(raster));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, 3}));
    EXPECT_EQ(scene.At(13, 13), kWhite) << "a corner";
    EXPECT_EQ(scene.At(8, 2), kBlack) << "on the top edge";
}

TEST_F(StateTest, AViewportCountsItsRowsFromTheTop) {
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 1, 1, 1) && BindProgram(program.get()));
    Scene scene(32, 32);
    ASSERT_TRUE(scene.ClearColor(kBlack));
    // The rectangle is off centre on purpose of the check: counted from the bottom, the same
    // numbers would cover rows 20 to 27 and miss the pixels read below.
    ASSERT_TRUE(SetViewport({8, 4, 16, 8}));  // columns 8 to 23, rows 4 to 11
    Positions quad(QuadOf(0, 0, 2, 2, 2));    // all of clip space
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    // Two opposite corner pixels inside the viewport, then one pixel just outside its left, top,
    // right and bottom sides, so an error of one row or column shows.
    EXPECT_EQ(scene.At(8, 4), kWhite);
    EXPECT_EQ(scene.At(23, 11), kWhite);
    EXPECT_EQ(scene.At(7, 4), kBlack);
    EXPECT_EQ(scene.At(8, 3), kBlack);
    EXPECT_EQ(scene.At(24, 11), kBlack);
    EXPECT_EQ(scene.At(23, 12), kBlack);
    EXPECT_FALSE(SetViewport({0, 0, -1, 4}));
}

TEST_F(StateTest, UnknownValuesAreRefusedAndChangeNothing) {
    BlendState blend;
    // The bad value sits in slot 5, so the check has to look beyond the first slot.
    blend.targets[5].dest = static_cast<BlendFactor>(77);
    EXPECT_FALSE(ApplyBlendState(blend));
    DepthStencilState depth;
    // Likewise tucked away: an operation for back faces, in a state where this test has not asked
    // for stencilling.
    depth.back.depthFail = static_cast<StencilOp>(12);
    EXPECT_FALSE(ApplyDepthStencilState(depth, 0));
    RasterState raster;
    raster.cull = static_cast<CullMode>(4);
    EXPECT_FALSE(ApplyRasterState(raster));
}

}  // namespace
}  // namespace orv::platform::gfx::tests
