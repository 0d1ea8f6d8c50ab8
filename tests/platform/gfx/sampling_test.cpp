// Sampling: block-compressed textures decode to their colours, and samplers' filters, address
// modes, border colour and level-of-detail range pick the texels they promise.
#include <cmath>
#include <cstdlib>

#include "platform/gfx/samplers.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using SamplingTest = GfxTest;

// Draws the whole target with texture coordinates running from (0, 0) at its top left to (1, 1)
// at its bottom right, times `scale`, sampling unit 0 (or sampling at `fixedAt` when asked).
constexpr const char* kTexturedVertex = R"(#version 450 core
layout(location = 0) in vec2 position;
uniform float scale = 1.0;
out vec2 uv;
void main() {
    uv = vec2(0.5 + 0.5 * position.x, 0.5 - 0.5 * position.y) * scale;
    gl_Position = vec4(position, 0.5, 1.0);
}
)";
// `useFixed` swaps the interpolated coordinate for one constant point, which lets a test sample an
// exact position, even outside 0 to 1, whatever the size of the target.
constexpr const char* kTexturedFragment = R"(#version 450 core
uniform sampler2D image;
uniform bool useFixed = false;
uniform vec2 fixedAt;
in vec2 uv;
layout(location = 0) out vec4 result;
void main() { result = texture(image, useFixed ? fixedAt : uv); }
)";

// Signed channels, so that Near can subtract them in either order without wrapping round.
struct Rgba {
    int r, g, b, a;
};

Rgba ChannelsOf(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF),
            static_cast<int>(argb >> 24)};
}

// Channels within `tolerance` (block decoders round their blends differently).
::testing::AssertionResult Near(std::uint32_t argb, Rgba want, int tolerance) {
    const Rgba got = ChannelsOf(argb);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                         << ")";
}

// Draws `texture` over the whole scene through the sampler.
void DrawTextured(Scene& scene, const Texture& texture, const Sampler& sampler, Program& program) {
    // An ASSERT in a helper returns from the helper only: the test is marked as failed, but its
    // caller goes on to read the pixels.
    ASSERT_TRUE(BindProgram(&program));
    // The sampler uniform holds a texture unit number, so this 0 must match the unit given to
    // BindTexture and BindSampler below. The temporary array lives until the end of the full
    // expression, long enough for its pointer to be read.
    ASSERT_TRUE(program.SetInts(program.UniformLocation("image"), 1, 1, std::array<int, 1>{0}.data()));
    ASSERT_TRUE(BindTexture(0, &texture));
    ASSERT_TRUE(BindSampler(0, &sampler));
    Positions quad(
        QuadOf(0, 0, static_cast<float>(scene.width), static_cast<float>(scene.height), scene.width, scene.height));
    ASSERT_TRUE(Draw({Topology::kTriangleList, 0, quad.count}));
}

std::unique_ptr<Sampler> PointSampler() { return Sampler::Create(SamplerDesc{}); }

struct BlockCase {
    const char* name;
    PixelFormat format;
    std::vector<std::uint8_t> block;  // one 4 x 4 block
    Rgba rows[4];                     // the colour of every texel of each row
};

// A 48-bit run of 3-bit alpha indices, texel 0 in the lowest bits, each row one index.
std::vector<std::uint8_t> AlphaIndexRows(int row0, int row1, int row2, int row3) {
    // Sixteen texels of 3 bits fill 48 bits, written out as 6 bytes, lowest first. Rows 0, 1, 2, 7
    // give the number 0xFFF492249000, hence the bytes 00 90 24 92 F4 FF.
    std::uint64_t bits = 0;
    const int rows[4] = {row0, row1, row2, row3};
    for (int texel = 0; texel < 16; ++texel) bits |= static_cast<std::uint64_t>(rows[texel / 4]) << (3 * texel);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 6; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
}

// Builds 2 alpha endpoints, 6 index bytes and 8 colour bytes, 16 in all. As alpha 0 is greater
// than alpha 1, indices 2 to 7 blend between them: index 2 is 6/7 of 255, about 219, and index 7
// is 1/7 of 255, about 36.
std::vector<std::uint8_t> Dxt5Block() {
    std::vector<std::uint8_t> block = {255, 0};  // alpha 0 = 255, alpha 1 = 0: eight-step alphas
    const std::vector<std::uint8_t> indices = AlphaIndexRows(0, 1, 2, 7);
    block.insert(block.end(), indices.begin(), indices.end());
    // Colour: 0x07E0 (green) and black, every texel index 0.
    const std::uint8_t colour[] = {0xE0, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    block.insert(block.end(), std::begin(colour), std::end(colour));
    return block;
}

// The index bytes 0x00, 0x55, 0xAA and 0xFF repeat index 0, 1, 2 and 3 across a row. The order of
// the two endpoints selects the mode: with 0xF800 first, indices 2 and 3 are blends by thirds (170
// and 85); with 0x001F first, index 2 is the midpoint, 128, and index 3 is transparent black.
TEST_F(SamplingTest, BlockCompressedTexturesDecodeToTheirColours) {
    // Rows of the colour indices 0, 1, 2 and 3 between red (0xF800) and blue (0x001F).
    const BlockCase cases[] = {
        {"dxt1, four colours (colour 0 above colour 1)",
         PixelFormat::kBc1,
         {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF},
         {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
        {"dxt1, three colours and transparent black",
         PixelFormat::kBc1,
         {0x1F, 0x00, 0x00, 0xF8, 0x00, 0x55, 0xAA, 0xFF},
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}}},
        {"dxt5, eight-step alpha over green",
         PixelFormat::kBc3,
         Dxt5Block(),
         {{0, 255, 0, 255}, {0, 255, 0, 0}, {0, 255, 0, 219}, {0, 255, 0, 36}}},
    };
    auto program = BuildOrFail(kTexturedVertex, kTexturedFragment);
    auto sampler = PointSampler();
    ASSERT_TRUE(program && sampler);
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Texture::Create({TextureShape::k2D, c.format, 4, 4, 1, 1});
        ASSERT_TRUE(texture);
        ASSERT_TRUE(texture->Write(texture->WholeLevel(0), c.block.data()));
        // The target is as large as the texture, so each pixel centre falls on a texel centre and
        // the pixels can be compared one to one.
        Scene scene(4, 4);
        // Grey matches none of the expected colours, so a draw that wrote nothing cannot pass.
        ASSERT_TRUE(scene.ClearColor(0xFF808080));
        DrawTextured(scene, *texture, *sampler, *program);
        const std::vector<std::uint32_t> pixels = scene.Pixels();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_TRUE(Near(pixels[static_cast<std::size_t>(y * 4 + x)], c.rows[y], 2)) << x << ", " << y;
            }
        }
    }
}

struct AddressCase {
    const char* name;
    AddressMode mode;
    Filter filter;
    float u;
    Rgba want;
};

// The red texel covers u from 0 to 0.5 and the green one from 0.5 to 1. Wrapping takes -0.25 to
// 0.75, green; mirroring takes 1.25 back to 0.75, green, and 2.25 to 0.25, red. Mirror once takes
// -0.75 to 0.75 and holds 1.75 at the edge, both green. Linear filtering at 0.5 is midway between
// the texel centres 0.25 and 0.75, so each colour gives half.
TEST_F(SamplingTest, AddressModesAndFiltersPickTheTexelsTheyPromise) {
    constexpr Rgba kRed{255, 0, 0, 255};
    constexpr Rgba kGreen{0, 255, 0, 255};
    constexpr Rgba kBorder{0, 0, 255, 128};
    const AddressCase cases[] = {
        {"inside", AddressMode::kWrap, Filter::kPoint, 0.25f, kRed},
        {"wrap past 1", AddressMode::kWrap, Filter::kPoint, 1.25f, kRed},
        {"wrap below 0", AddressMode::kWrap, Filter::kPoint, -0.25f, kGreen},
        {"mirror past 1", AddressMode::kMirror, Filter::kPoint, 1.25f, kGreen},
        {"mirror past 2", AddressMode::kMirror, Filter::kPoint, 2.25f, kRed},
        {"clamp past 1", AddressMode::kClamp, Filter::kPoint, 1.75f, kGreen},
        {"clamp below 0", AddressMode::kClamp, Filter::kPoint, -3.0f, kRed},
        {"border past 1", AddressMode::kBorder, Filter::kPoint, 1.25f, kBorder},
        {"mirror once below 0", AddressMode::kMirrorOnce, Filter::kPoint, -0.75f, kGreen},
        {"mirror once past 1", AddressMode::kMirrorOnce, Filter::kPoint, 1.75f, kGreen},
        {"linear between the texels", AddressMode::kClamp, Filter::kLinear, 0.5f, {128, 128, 0, 255}},
        {"linear wraps between the edges", AddressMode::kWrap, Filter::kLinear, 0.0f, {128, 128, 0, 255}},
        {"linear clamps at the edge", AddressMode::kClamp, Filter::kLinear, 0.0f, kRed},
    };
    // Two texels in a row: red, green.
    auto texture = Texture::Create({TextureShape::k2D, PixelFormat::kBgra8, 2, 1, 1, 1});
    ASSERT_TRUE(texture);
    const std::uint32_t texels[2] = {0xFFFF0000, 0xFF00FF00};
    ASSERT_TRUE(texture->Write(texture->WholeLevel(0), texels));
    auto program = BuildOrFail(kTexturedVertex, kTexturedFragment);
    ASSERT_TRUE(program);
    // A uniform keeps its value in the program, so this is set once for all cases, while `fixedAt`
    // changes with each.
    ASSERT_TRUE(program->SetInts(program->UniformLocation("useFixed"), 1, 1, std::array<int, 1>{1}.data()));
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        SamplerDesc desc;
        // Both filters are set alike, so the result does not depend on whether the draw counts as
        // enlarging or shrinking the texture.
        desc.minFilter = desc.magFilter = c.filter;
        desc.addressU = c.mode;
        // Only u is under test: v is 0.5, the centre of the single row, and clamping keeps a
        // linear filter from blending in anything else vertically.
        desc.addressV = AddressMode::kClamp;
        // Sets blue and alpha to match kBorder; its red and green of 0 come from the description's
        // defaults.
        desc.border[2] = 1.0f;
        desc.border[3] = 128.0f / 255.0f;
        auto sampler = Sampler::Create(desc);
        ASSERT_TRUE(sampler);
        const float at[2] = {c.u, 0.5f};
        ASSERT_TRUE(program->SetFloats(program->UniformLocation("fixedAt"), 2, 1, at));
        Scene scene(1, 1);
        DrawTextured(scene, *texture, *sampler, *program);
        EXPECT_TRUE(Near(scene.At(0, 0), c.want, 1));
    }
}

// The bias is added to the computed level first, and the sum is then held between minLod and
// maxLod.
struct LodCase {
    const char* name;
    MipFilter mip;
    float lodBias;
    float minLod;
    float maxLod;
    Rgba want;
};

// Starting from level 2, a bias of -1 gives 1. A bias of -2 gives 0, which minLod raises to 1. A
// bias of -0.5 gives 1.5, and the linear mip filter then mixes levels 1 and 2 equally, half green
// and half blue.
TEST_F(SamplingTest, TheLevelOfDetailRangeChoosesTheMipLevel) {
    // A 4 x 4 texture drawn into one pixel is minified to level 2 (4 texels per pixel: 2^2).
    constexpr Rgba kLevel0{255, 0, 0, 255};
    constexpr Rgba kLevel1{0, 255, 0, 255};
    constexpr Rgba kLevel2{0, 0, 255, 255};
    const LodCase cases[] = {
        {"nearest level", MipFilter::kPoint, 0.0f, 0.0f, 1000.0f, kLevel2},
        {"coarsest level limited", MipFilter::kPoint, 0.0f, 0.0f, 1.0f, kLevel1},
        {"bias toward detail", MipFilter::kPoint, -1.0f, 0.0f, 1000.0f, kLevel1},
        {"finest level limited", MipFilter::kPoint, -2.0f, 1.0f, 1000.0f, kLevel1},
        {"between two levels", MipFilter::kLinear, -0.5f, 0.0f, 1000.0f, {0, 128, 128, 255}},
        {"no mip filter: level 0", MipFilter::kNone, 0.0f, 0.0f, 1000.0f, kLevel0},
        {"no mip filter: the level minLod names", MipFilter::kNone, 0.0f, 1.0f, 1000.0f, kLevel1},
    };
    auto texture = Texture::Create({TextureShape::k2D, PixelFormat::kBgra8, 4, 4, 1, 3});
    ASSERT_TRUE(texture);
    // Each level is one solid colour, so the pixel read back tells which level was sampled,
    // wherever in the level the sample fell.
    const std::uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int level = 0; level < 3; ++level) {
        // Sixteen texels fill the 4 x 4 level; the 2 x 2 and 1 x 1 levels need only the first 4
        // and 1 of them.
        const std::vector<std::uint32_t> texels(16, colours[level]);
        ASSERT_TRUE(texture->Write(texture->WholeLevel(level), texels.data()));
    }
    auto program = BuildOrFail(kTexturedVertex, kTexturedFragment);
    ASSERT_TRUE(program);
    for (const LodCase& c : cases) {
        SCOPED_TRACE(c.name);
        SamplerDesc desc;
        desc.mipFilter = c.mip;
        desc.lodBias = c.lodBias;
        desc.minLod = c.minLod;
        desc.maxLod = c.maxLod;
        auto sampler = Sampler::Create(desc);
        ASSERT_TRUE(sampler);
        // The single pixel is what makes the base level 2: a larger target would cover fewer
        // texels per pixel and shift the expected levels.
        Scene scene(1, 1);
        DrawTextured(scene, *texture, *sampler, *program);
        EXPECT_TRUE(Near(scene.At(0, 0), c.want, 1));
    }
}

// Creation has to tell apart a value that can be lowered to a limit, which succeeds, from one with
// no usable meaning, which returns null.
TEST_F(SamplingTest, SamplerDescriptionsOutOfRangeAreRefused) {
    SamplerDesc anisotropic;
    anisotropic.minFilter = anisotropic.magFilter = Filter::kAnisotropic;
    anisotropic.mipFilter = MipFilter::kLinear;
    anisotropic.maxAnisotropy = 1000;  // lowered to the context's limit
    EXPECT_TRUE(Sampler::Create(anisotropic));
    // The description is otherwise the one just accepted, so the zero alone causes the refusal.
    anisotropic.maxAnisotropy = 0;
    EXPECT_FALSE(Sampler::Create(anisotropic));
    SamplerDesc inverted;
    inverted.minLod = 3.0f;
    // Each bound would do on its own; it is the empty range, with the minimum above the maximum,
    // that is refused.
    inverted.maxLod = 1.0f;
    EXPECT_FALSE(Sampler::Create(inverted));
    SamplerDesc unknown;
    // The cast makes a value that is expected to match no address mode. It goes into the third
    // axis, which the 2D tests above leave alone, so that axis has to be checked too.
    unknown.addressW = static_cast<AddressMode>(9);
    EXPECT_FALSE(Sampler::Create(unknown));
}

}  // namespace
}  // namespace orv::platform::gfx::tests
