// Textures: what is written to each level, face and slice reads back from there; descriptions and
// regions that do not fit are refused.
#include "tests/platform/gfx/gfx_fixture.h"

namespace orv::platform::gfx::tests {
namespace {

using TexturesTest = GfxTest;

// Bytes that differ by level, face and position, so that a mix-up shows.
std::vector<std::uint8_t> PatternFor(std::size_t size, int level, int face) {
    std::vector<std::uint8_t> bytes(size);
    // The sum is cut to a byte. The first byte is 1 for level 0 of face 0, 32 for level 1 and 60
    // for face 1, so images of equal size differ from their start, and the added 1 keeps the first
    // image from starting with zero.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + level * 31 + face * 59 + 1);
    return bytes;
}

// For a 0x00RRGGBB colour, shift 0 gives blue, 8 green and 16 red.
std::uint32_t Channel(std::uint32_t rgb, int shift) { return (rgb >> shift) & 0xFFu; }

struct ShapeCase {
    const char* name;
    TextureDesc desc;
};

// A description with 0 mip levels asks for the full chain, so the number expected is kept apart
// from the number requested.
struct RoundTripCase {
    const char* name;
    TextureDesc desc;
    int levels;  // as made
};

TEST_F(TexturesTest, EveryLevelFaceAndSliceReadsBackWhatWasWrittenThere) {
    // A full chain halves the largest side down to 1. 8 x 4 gives 8, 4, 2, 1, hence 4 levels; the
    // 2 x 2 x 8 volume also has 4, because its depth counts.
    const RoundTripCase cases[] = {
        {"2D bgra8, full chain", {TextureShape::k2D, PixelFormat::kBgra8, 8, 4, 1, 0}, 4},
        {"cube rgba16f, 2 levels", {TextureShape::kCube, PixelFormat::kRgba16F, 4, 4, 1, 2}, 2},
        {"volume r32f, full chain", {TextureShape::kVolume, PixelFormat::kR32F, 2, 2, 8, 0}, 4},
        {"2D bc1, full chain", {TextureShape::k2D, PixelFormat::kBc1, 8, 8, 1, 0}, 4},
        {"cube bc3, 2 levels", {TextureShape::kCube, PixelFormat::kBc3, 8, 8, 1, 2}, 2},
        {"2D bc5", {TextureShape::k2D, PixelFormat::kBc5, 4, 4, 1, 1}, 1},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Texture::Create(c.desc);
        ASSERT_TRUE(texture);
        // Taken from the texture as made, since the request may hold 0.
        const int levels = texture->desc().mipLevels;
        EXPECT_EQ(levels, c.levels);
        // The slices of a volume need no loop of their own: WholeLevel's region spans the depth of
        // the level.
        const int faces = c.desc.shape == TextureShape::kCube ? 6 : 1;
        // Everything is written before anything is read. A write that landed in the wrong level or
        // face would then overwrite, or be overwritten by, another image and show up below.
        for (int level = 0; level < levels; ++level) {
            for (int face = 0; face < faces; ++face) {
                const TextureRegion region = texture->WholeLevel(level, face);
                // Write gets a bare pointer, so the buffer must be as large as the format needs.
                // Block formats store whole blocks: the 1 x 1 level of the BC1 texture still takes
                // 8 bytes.
                const std::vector<std::uint8_t> bytes =
                    PatternFor(ImageBytes(c.desc.format, region.width, region.height, region.depth), level, face);
                ASSERT_TRUE(texture->Write(region, bytes.data())) << "level " << level << " face " << face;
            }
        }
        for (int level = 0; level < levels; ++level) {
            for (int face = 0; face < faces; ++face) {
                const TextureRegion region = texture->WholeLevel(level, face);
                std::vector<std::uint8_t> bytes;
                ASSERT_TRUE(texture->Read(region, &bytes));
                EXPECT_EQ(bytes, PatternFor(bytes.size(), level, face)) << "level " << level << " face " << face;
            }
        }
    }
}

TEST_F(TexturesTest, APartialWriteWithAWidePitchChangesOnlyItsRegion) {
    auto texture = Texture::Create({TextureShape::kVolume, PixelFormat::kRgba8, 4, 4, 3, 1});
    ASSERT_TRUE(texture);
    // Known contents for the whole volume, 4 x 4 x 3 texels of 4 bytes, so that a stray write can
    // be told from an untouched texel.
    const std::vector<std::uint8_t> zeros(4 * 4 * 3 * 4, 0);
    ASSERT_TRUE(texture->Write(texture->WholeLevel(0), zeros.data()));
    // A 2 x 2 x 2 box at (1, 2, 1) from rows of 12 bytes (8 used) and slices of 40 bytes.
    std::vector<std::uint8_t> source(80, 0xEE);
    // Just the 8 used bytes of each row become 0x11; the padding stays 0xEE. Row 1 of slice 1
    // starts at 40 + 12 = 52. If either pitch were ignored, 0xEE would end up inside the box.
    for (int slice = 0; slice < 2; ++slice) {
        for (int row = 0; row < 2; ++row) {
            for (int b = 0; b < 8; ++b) source[static_cast<std::size_t>(slice * 40 + row * 12 + b)] = 0x11;
        }
    }
    TextureRegion box;
    box.x = 1;
    box.y = 2;
    box.z = 1;
    box.width = 2;
    box.height = 2;
    box.depth = 2;
    ASSERT_TRUE(texture->Write(box, source.data(), 12, 40));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(texture->Read(texture->WholeLevel(0), &bytes));
    for (int z = 0; z < 3; ++z) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // y and z need no upper bound, because the box ends at the texture's own edge
                // there: rows 2 and 3 of 4, slices 1 and 2 of 3.
                const bool inside = x >= 1 && x < 3 && y >= 2 && z >= 1;
                // Offset of a texel's first byte in tightly packed data; for (1, 2, 1) it is ((4 +
                // 2) x 4 + 1) x 4 = 100.
                const std::size_t at = static_cast<std::size_t>(((z * 4 + y) * 4 + x) * 4);
                EXPECT_EQ(bytes[at], inside ? 0x11 : 0x00) << x << "," << y << "," << z;
            }
        }
    }
    EXPECT_FALSE(texture->Write(box, source.data(), 7, 40)) << "a row pitch below the row's bytes";
}

TEST_F(TexturesTest, DescriptionsThatDoNotFitAreRefused) {
    // Each row breaks one rule. An 8 x 8 texture has the levels 8, 4, 2 and 1, so 5 is one too
    // many. The last row asks the device for its limit and goes one past it.
    const ShapeCase cases[] = {
        {"no width", {TextureShape::k2D, PixelFormat::kBgra8, 0, 4, 1, 1}},
        {"2D with depth", {TextureShape::k2D, PixelFormat::kBgra8, 4, 4, 2, 1}},
        {"cube not square", {TextureShape::kCube, PixelFormat::kBgra8, 8, 4, 1, 1}},
        {"more levels than the chain", {TextureShape::k2D, PixelFormat::kBgra8, 8, 8, 1, 5}},
        {"compressed volume", {TextureShape::kVolume, PixelFormat::kBc3, 4, 4, 4, 1}},
        {"unknown format", {TextureShape::k2D, static_cast<PixelFormat>(99), 4, 4, 1, 1}},
        {"unknown shape", {static_cast<TextureShape>(7), PixelFormat::kBgra8, 4, 4, 1, 1}},
        {"beyond the size limit", {TextureShape::k2D, PixelFormat::kBgra8, Limits().maxTextureSize + 1, 4, 1, 1}},
    };
    for (const ShapeCase& c : cases) EXPECT_FALSE(Texture::Create(c.desc)) << c.name;
}

TEST_F(TexturesTest, RegionsOutsideTheTextureAreRefused) {
    auto cube = Texture::Create({TextureShape::kCube, PixelFormat::kBc1, 8, 8, 1, 0});
    ASSERT_TRUE(cube);
    // More than a whole face needs (32 bytes for 8 x 8 in BC1), so the source is large enough for
    // the regions below.
    const std::vector<std::uint8_t> bytes(1024, 0);
    struct RegionCase {
        const char* name;
        TextureRegion region;
    };
    // The numbers are level, face, x, y, z, width, height, depth. The cube has levels 0 to 3 and
    // faces 0 to 5, and BC1 works in blocks of 4 x 4, so x = 2 starts inside a block and a width
    // of 2 ends inside one.
    const RegionCase cases[] = {
        {"level beyond the chain", {4, 0, 0, 0, 0, 1, 1, 1}},
        {"face 6", {0, 6, 0, 0, 0, 8, 8, 1}},
        {"past the right edge", {0, 0, 4, 0, 0, 8, 4, 1}},
        {"not on a block edge", {0, 0, 2, 0, 0, 4, 4, 1}},
        {"part of a block inside the level", {0, 0, 0, 0, 0, 2, 4, 1}},
        {"no height", {0, 0, 0, 0, 0, 4, 0, 1}},
        {"a slice of a cube", {0, 0, 0, 0, 1, 4, 4, 1}},
    };
    // Starts with one byte in it, so that finding it empty after the first refused read proves
    // that Read cleared it.
    std::vector<std::uint8_t> out(1, 0);
    for (const RegionCase& c : cases) {
        EXPECT_FALSE(cube->Write(c.region, bytes.data())) << c.name;
        EXPECT_FALSE(cube->Read(c.region, &out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    // The same width of 2 that is refused at level 0 is allowed here, because it reaches the edge
    // of the level.
    EXPECT_TRUE(cube->Write({2, 5, 0, 0, 0, 2, 2, 1}, bytes.data())) << "a 2 x 2 level is one partial block";
}

TEST_F(TexturesTest, APartReadAsBgraWordsComesInTheTexturesColoursAtThePitchGiven) {
    // Red, green, blue and white texels in three formats; the part at (1, 0), 2 x 2, read into rows
    // of 3 words whose third word is left alone.
    const std::uint32_t kRed = 0x00FF0000u, kGreen = 0x0000FF00u, kBlue = 0x000000FFu, kWhite = 0x00FFFFFFu;
    // The part read below leaves out the first column: green and blue in the upper row, blue and
    // red in the lower.
    const std::uint32_t colours[2][3] = {{kRed, kGreen, kBlue}, {kWhite, kBlue, kRed}};
    struct FormatCase {
        const char* name;
        PixelFormat format;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        std::uint32_t (*texel)(std::uint32_t rgb);  // the texture's word of a 0x00RRGGBB colour
    };
    const FormatCase cases[] = {
        {"bgra8", PixelFormat::kBgra8, [](std::uint32_t rgb) { return 0xFF000000u | rgb; }},
        {"rgba8", PixelFormat::kRgba8,
         [](std::uint32_t rgb) {
             // Red goes to the lowest byte and blue to the third: 0x00FF0000 becomes 0xFF0000FF.
             return 0xFF000000u | Channel(rgb, 0) << 16 | Channel(rgb, 8) << 8 | Channel(rgb, 16);
         }},
        {"rgb10a2", PixelFormat::kRgb10A2,
         [](std::uint32_t rgb) {
             // Handles just the two values the test colours use, 0 and 0xFF; these are the ends of
             // the range, so going from ten bits back to eight loses nothing.
             auto ten = [](std::uint32_t c) { return c == 0xFF ? 0x3FFu : 0u; };
             // Two full alpha bits on top, then blue, green and red of ten bits each; pure red
             // becomes 0xC00003FF.
             return 0xC0000000u | ten(Channel(rgb, 0)) << 20 | ten(Channel(rgb, 8)) << 10 | ten(Channel(rgb, 16));
         }},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Texture::Create({TextureShape::k2D, c.format, 3, 2, 1, 1});
        ASSERT_TRUE(texture);
        std::uint32_t texels[6];
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) texels[y * 3 + x] = c.texel(colours[y][x]);
        ASSERT_TRUE(texture->Write(texture->WholeLevel(0), texels));
        TextureRegion part = texture->WholeLevel(0);
        part.x = 1;
        part.width = 2;
        // A marker value that shows which words the read left alone.
        std::uint32_t words[6] = {0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu};
        // The pitch is in bytes: 12 is three words, one more than the two texels of a row.
        ASSERT_TRUE(texture->ReadBgra8Into(part, words, 12));
        for (int y = 0; y < 2; ++y) {
            // Alpha is masked off, as the table's colours have none; x + 1 because the part starts
            // at column 1.
            for (int x = 0; x < 2; ++x) EXPECT_EQ(words[y * 3 + x] & 0xFFFFFFu, colours[y][x + 1]) << x << "," << y;
            EXPECT_EQ(words[y * 3 + 2], 0xDEADBEEFu) << "past the part, row " << y;
        }
    }

    // Four textures that can be created without trouble, so the refusals below come from the read.
    auto plain = Texture::Create({TextureShape::k2D, PixelFormat::kBgra8, 4, 4, 1, 1});
    auto cube = Texture::Create({TextureShape::kCube, PixelFormat::kBgra8, 4, 4, 1, 1});
    auto compressed = Texture::Create({TextureShape::k2D, PixelFormat::kBc1, 4, 4, 1, 1});
    auto depth = Texture::Create({TextureShape::k2D, PixelFormat::kDepth24Stencil8, 4, 4, 1, 1});
    ASSERT_TRUE(plain && cube && compressed && depth);
    std::uint32_t words[32] = {};
    EXPECT_FALSE(cube->ReadBgra8Into(cube->WholeLevel(0), words, 16)) << "a cube";
    EXPECT_FALSE(compressed->ReadBgra8Into(compressed->WholeLevel(0), words, 16)) << "compressed";
    EXPECT_FALSE(depth->ReadBgra8Into(depth->WholeLevel(0), words, 16)) << "depth";
    EXPECT_FALSE(plain->ReadBgra8Into(plain->WholeLevel(0), words, 12)) << "rows shorter than the part's";
    // 18 bytes are enough for four texels of 4 bytes, but not a multiple of 4, so the second row
    // would start in the middle of a word.
    EXPECT_FALSE(plain->ReadBgra8Into(plain->WholeLevel(0), words, 18)) << "a pitch between words";
    EXPECT_FALSE(plain->ReadBgra8Into({0, 0, 2, 0, 0, 4, 4, 1}, words, 16)) << "past the right edge";
}

}  // namespace
}  // namespace orv::platform::gfx::tests
