// Clears of colour, depth and stencil targets, read back in each format's own layout.
#include <cstring>

#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using ClearReadBackTest = GfxTest;

// Copies the floats' object representation in the host's byte order, so the float formats are
// compared bit for bit, with no tolerance.
std::vector<std::uint8_t> BytesOf(std::initializer_list<float> values) {
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// One row of the clear table. The length of pixel also gives the format's pixel size, which the
// test uses to check the read-back size and to step from pixel to pixel.
struct ColourCase {
    const char* name;
    PixelFormat format;
    float rgba[4];
    std::vector<std::uint8_t> pixel;  // the bytes of one pixel after the clear
};

// Packed formats are listed as little-endian words. For bgr10a2 red, the ten red bits sit at 20 to
// 29 and the two alpha bits on top, giving 0xFFF00000 and so the bytes 00 00 F0 FF. In the 8-bit
// formats 0.2 becomes 51 (0x33) and 0.6 becomes 153 (0x99).
TEST_F(ClearReadBackTest, AColourClearReadsBackInTheFormatsOwnLayout) {
    const ColourCase cases[] = {
        {"bgra8", PixelFormat::kBgra8, {1.0f, 0.2f, 0.0f, 0.6f}, {0x00, 0x33, 0xFF, 0x99}},
        {"bgrx8", PixelFormat::kBgrx8, {1.0f, 0.2f, 0.0f, 1.0f}, {0x00, 0x33, 0xFF, 0xFF}},
        {"rgba8", PixelFormat::kRgba8, {1.0f, 0.2f, 0.0f, 0.6f}, {0xFF, 0x33, 0x00, 0x99}},
        {"bgr10a2 red", PixelFormat::kBgr10A2, {1.0f, 0.0f, 0.0f, 1.0f}, {0x00, 0x00, 0xF0, 0xFF}},
        {"rgb10a2 red", PixelFormat::kRgb10A2, {1.0f, 0.0f, 0.0f, 1.0f}, {0xFF, 0x03, 0x00, 0xC0}},
        {"bgr5a1 red", PixelFormat::kBgr5A1, {1.0f, 0.0f, 0.0f, 1.0f}, {0x00, 0xFC}},
        {"b5g6r5 red", PixelFormat::kB5G6R5, {1.0f, 0.0f, 0.0f, 1.0f}, {0x00, 0xF8}},
        {"rgba16", PixelFormat::kRgba16, {1.0f, 0.2f, 0.0f, 0.6f}, {0xFF, 0xFF, 0x33, 0x33, 0x00, 0x00, 0x99, 0x99}},
        {"r16f half", PixelFormat::kR16F, {0.5f, 0.0f, 0.0f, 0.0f}, {0x00, 0x38}},
        {"rg32f", PixelFormat::kRg32F, {0.25f, -3.5f, 0.0f, 0.0f}, BytesOf({0.25f, -3.5f})},
        {"rgba32f", PixelFormat::kRgba32F, {1.0f, 0.2f, 0.0f, 0.6f}, BytesOf({1.0f, 0.2f, 0.0f, 0.6f})},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(4, 4, c.format);
        ClearRequest request;
        request.color = true;
        std::memcpy(request.rgba, c.rgba, sizeof request.rgba);
        ASSERT_TRUE(scene.framebuffer->Clear(request));
        const std::vector<std::uint8_t> bytes = scene.Bytes(*scene.color);
        // The 4 x 4 read-back must be tightly packed, with no padding after a row: 32 bytes for
        // b5g6r5 and 256 for rgba32f. Stopping on a wrong size also keeps the iterators below from
        // running past the end.
        ASSERT_EQ(bytes.size(), 16 * c.pixel.size());
        for (std::size_t at = 0; at < bytes.size(); at += c.pixel.size()) {
            ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin() + at, bytes.begin() + at + c.pixel.size()), c.pixel)
                << "pixel " << at / c.pixel.size();
        }
    }
}

// The state that would block a draw is set before the first clear, so both the full clear and the
// rectangle clear run under it. The draws at the end then show that the clears left that state in
// force.
TEST_F(ClearReadBackTest, ARectangleClearCountsRowsFromTheTopAndIgnoresMasksAndScissor) {
    constexpr std::uint32_t kBlue = 0xFF0000FF;
    constexpr std::uint32_t kRed = 0xFFFF0000;
    Scene scene(32, 32);
    // Masks and a scissor rectangle that would stop any draw: the clears ignore them.
    BlendState nothingWritten;
    for (TargetBlend& target : nothingWritten.targets) target.writeMask = 0;
    ASSERT_TRUE(ApplyBlendState(nothingWritten));
    RasterState scissored = NoCulling();
    scissored.scissorTest = true;
    ASSERT_TRUE(ApplyRasterState(scissored));
    // This rectangle admits only pixel (0, 0), which lies outside the cleared rectangle below, so
    // a clear that obeyed it would change none of the pixels expected to be red.
    ASSERT_TRUE(SetScissorRect({0, 0, 1, 1}));

    ASSERT_TRUE(scene.ClearColor(kBlue));
    ClearRequest request;
    request.color = true;
    request.rgba[0] = 1.0f;
    request.rgba[3] = 1.0f;
    request.rect = Rect{8, 4, 16, 10};  // columns 8 to 23, rows 4 to 13
    ASSERT_TRUE(scene.framebuffer->Clear(request));
    const std::vector<std::uint32_t> pixels = scene.Pixels();
    // Row 0 of the read-back is the top row.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 32 + x)]; };
    // Two opposite corners inside the rectangle, then the neighbours one step outside its edges.
    // Counting rows from the bottom would put the rectangle on rows 18 to 27 and leave (8, 4)
    // blue.
    EXPECT_EQ(at(8, 4), kRed);
    EXPECT_EQ(at(23, 13), kRed);
    EXPECT_EQ(at(7, 4), kBlue);
    EXPECT_EQ(at(8, 3), kBlue);
    EXPECT_EQ(at(24, 13), kBlue);
    EXPECT_EQ(at(23, 14), kBlue);
    EXPECT_EQ(at(0, 0), kBlue);

    // The masks and scissor are back for draws: a full-target quad inside the 1 x 1 scissor
    // rectangle writes nothing, with every channel masked.
    auto program = FlatProgram();
    ASSERT_TRUE(program && SetColour(*program, 0.0f, 1.0f, 0.0f) && BindProgram(program.get()));
    Positions quad(QuadOf(0, 0, 32, 32, 32));
    // The draw itself succeeds even though nothing can be written; only the pixel shows the effect
    // of the masks.
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    EXPECT_EQ(scene.At(0, 0), kBlue);
    // A default BlendState opens the masks while the scissor test stays on, so the next draw tests
    // the scissor rectangle by itself.
    ASSERT_TRUE(ApplyBlendState(BlendState{}));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
    EXPECT_EQ(scene.At(0, 0), 0xFF00FF00u) << "inside the scissor rectangle, with the masks open";
    EXPECT_EQ(scene.At(1, 0), kBlue) << "outside the scissor rectangle";
}

// The index counts 4-byte words, not bytes. For kDepth24Stencil8 each word is one pixel, with
// depth in the upper 24 bits and stencil in the low 8.
std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + 4 * index, 4);
    return word;
}

// The three clears build on each other: each later one changes a single part, and the checks look
// for the value an earlier clear left in the other part.
TEST_F(ClearReadBackTest, DepthAndStencilClearsReadBackAndLeaveTheOtherPartAlone) {
    Scene scene(4, 4, PixelFormat::kBgra8, PixelFormat::kDepth24Stencil8);
    ClearRequest both;
    both.depth = true;
    both.stencil = true;
    both.depthValue = 0.25f;
    both.stencilValue = 0x5A;
    ASSERT_TRUE(scene.framebuffer->Clear(both));
    std::vector<std::uint8_t> bytes = scene.Bytes(*scene.depthStencil);
    ASSERT_EQ(bytes.size(), 64u);
    const std::uint32_t quarter = 0x400000;  // 0.25 of 2^24 - 1, rounded
    // Word 5 is pixel (1, 1). The tolerance of one step accepts 0x3FFFFF as well, since 0.25 of
    // the range is 4194303.75 and may be rounded either way.
    EXPECT_NEAR(static_cast<double>(WordAt(bytes, 5) >> 8), quarter, 1.0);
    EXPECT_EQ(WordAt(bytes, 5) & 0xFF, 0x5Au);

    ClearRequest stencilOnly;
    stencilOnly.stencil = true;
    stencilOnly.stencilValue = 7;
    // Covers the two left columns, so word 0 is inside and word 3, the last pixel of the top row,
    // is outside.
    stencilOnly.rect = Rect{0, 0, 2, 4};
    ASSERT_TRUE(scene.framebuffer->Clear(stencilOnly));
    bytes = scene.Bytes(*scene.depthStencil);
    EXPECT_EQ(WordAt(bytes, 0) & 0xFF, 7u) << "inside the rectangle";
    EXPECT_NEAR(static_cast<double>(WordAt(bytes, 0) >> 8), quarter, 1.0) << "depth kept";
    EXPECT_EQ(WordAt(bytes, 3) & 0xFF, 0x5Au) << "outside the rectangle";

    ClearRequest depthOnly;
    depthOnly.depth = true;
    depthOnly.depthValue = 1.0f;
    ASSERT_TRUE(scene.framebuffer->Clear(depthOnly));
    bytes = scene.Bytes(*scene.depthStencil);
    // Depth 1.0 fills all 24 bits exactly, so no tolerance is needed. The 7 is what the stencil
    // clear left at this pixel.
    EXPECT_EQ(WordAt(bytes, 0), 0xFFFFFF00u | 7u);
}

TEST_F(ClearReadBackTest, DepthOnlyFormatsReadBackTheirDepth) {
    Scene floatDepth(2, 2, PixelFormat::kBgra8, PixelFormat::kDepth32F);
    ClearRequest request;
    request.depth = true;
    request.stencil = true;  // nothing to clear there: ignored
    request.depthValue = 0.375f;
    ASSERT_TRUE(floatDepth.framebuffer->Clear(request));
    std::vector<std::uint8_t> bytes = floatDepth.Bytes(*floatDepth.depthStencil);
    ASSERT_EQ(bytes.size(), 16u);
    float depth = 0.0f;
    // Byte 12 starts the last of the four pixels. 0.375 is exact in binary, so the comparison can
    // be exact too.
    std::memcpy(&depth, bytes.data() + 12, 4);
    EXPECT_EQ(depth, 0.375f);

    Scene shortDepth(2, 2, PixelFormat::kBgra8, PixelFormat::kDepth16);
    // The request is reused, so it still asks for a stencil clear on a format without stencil.
    request.depthValue = 2.0f;  // beyond the range: clamped to 1
    ASSERT_TRUE(shortDepth.framebuffer->Clear(request));
    bytes = shortDepth.Bytes(*shortDepth.depthStencil);
    ASSERT_EQ(bytes.size(), 8u);
    // The last 16-bit pixel, put together low byte first.
    EXPECT_EQ(bytes[6] | bytes[7] << 8, 0xFFFF);
}

// With no target attached the clear has to report failure through its result, in step with
// IsComplete.
TEST_F(ClearReadBackTest, AFramebufferWithoutTargetsRefusesToClear) {
    auto framebuffer = Framebuffer::Create();
    ASSERT_TRUE(framebuffer);
    ClearRequest request;
    request.color = true;
    EXPECT_FALSE(framebuffer->IsComplete());
    EXPECT_FALSE(framebuffer->Clear(request));
}

}  // namespace
}  // namespace orv::platform::gfx::tests
