// DXT blocks: decoding of hand-made blocks of every kind, and round trips of pictures through the
// encoder within a tolerance.
#include "platform/images/pixels/dxt.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/builders/image_files.h"

namespace orv::platform::images {
namespace {

// Colour block: colour 0 pure red (0xF800), colour 1 pure blue (0x001F); pixel i uses index i % 4.
std::vector<std::uint8_t> ColourBlock(bool redFirst) {
    const std::uint8_t red[2] = {0x00, 0xF8}, blue[2] = {0x1F, 0x00};
    const std::uint8_t* c0 = redFirst ? red : blue;
    const std::uint8_t* c1 = redFirst ? blue : red;
    return {c0[0], c0[1], c1[0], c1[1], 0xE4, 0xE4, 0xE4, 0xE4};  // indices 0,1,2,3 in each row
}

TEST(DxtBlocks, DecodeEveryKind) {
    std::uint32_t argb[16];
    // Four-colour mode (colour 0 > colour 1): thirds between red and blue.
    DecodeBlock(PixelFormat::kDxt1, ColourBlock(true).data(), argb);
    EXPECT_EQ(argb[0], 0xFFFF0000u);
    EXPECT_EQ(argb[1], 0xFF0000FFu);
    EXPECT_EQ(argb[2], 0xFFAA0055u);
    EXPECT_EQ(argb[3], 0xFF5500AAu);
    // Three-colour mode (colour 0 <= colour 1): the half and transparent black.
    DecodeBlock(PixelFormat::kDxt1, ColourBlock(false).data(), argb);
    EXPECT_EQ(argb[0], 0xFF0000FFu);
    EXPECT_EQ(argb[2], 0xFF7F007Fu);
    EXPECT_EQ(argb[3], 0x00000000u);

    // DXT3: explicit 4-bit alpha, pixel i alpha i; the colour block always in four-colour mode.
    std::vector<std::uint8_t> dxt3;
    for (int i = 0; i < 8; ++i) dxt3.push_back(static_cast<std::uint8_t>((2 * i) | (2 * i + 1) << 4));
    const std::vector<std::uint8_t> colours = ColourBlock(false);
    dxt3.insert(dxt3.end(), colours.begin(), colours.end());
    DecodeBlock(PixelFormat::kDxt3, dxt3.data(), argb);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(argb[i] >> 24, static_cast<std::uint32_t>(i * 17)) << i;
    EXPECT_EQ(argb[3] & 0xFFFFFF, 0xAA0055u);  // index 3 of blue-to-red thirds, not transparent

    // DXT5: alpha 0 = 200, alpha 1 = 60 (eight-step mode); pixel i uses alpha index i % 8.
    std::vector<std::uint8_t> dxt5 = {200, 60};
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(i % 8) << (3 * i);
    for (int i = 0; i < 6; ++i) dxt5.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    dxt5.insert(dxt5.end(), colours.begin(), colours.end());
    DecodeBlock(PixelFormat::kDxt5, dxt5.data(), argb);
    const std::uint32_t eight[8] = {200, 60, 180, 160, 140, 120, 100, 80};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(argb[i] >> 24, eight[i % 8]) << i;
    // Six-step mode (alpha 0 <= alpha 1) ends with 0 and 255.
    dxt5[0] = 50;
    dxt5[1] = 250;
    DecodeBlock(PixelFormat::kDxt5, dxt5.data(), argb);
    const std::uint32_t six[8] = {50, 250, 90, 130, 170, 210, 0, 255};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(argb[i] >> 24, six[i % 8]) << i;
}

int WorstDifference(const test::Picture& a, const test::Picture& b, bool alpha) {
    int worst = 0;
    for (std::size_t i = 0; i < a.argb.size(); ++i)
        for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>(a.argb[i] >> shift & 0xFF) -
                                             static_cast<int>(b.argb[i] >> shift & 0xFF)));
    return worst;
}

TEST(DxtBlocks, RoundTripsStayWithinTolerance) {
    // Smooth pictures (blocks of little contrast), one not a multiple of 4 in size.
    for (const auto& [w, h] : {std::pair{16, 8}, std::pair{10, 7}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        test::Picture picture{w, h, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Colours along one line through colour space, as block colours are.
                const unsigned t = static_cast<unsigned>(x + 3 * y);
                picture.argb.push_back((255 - 6 * t) << 24 | (10 + 6 * t) << 16 | (40 + 4 * t) << 8 | (200 - 5 * t));
            }
        Image source = test::ImageOf(picture);
        source.info.hasAlpha = true;
        for (PixelFormat target : {PixelFormat::kDxt1, PixelFormat::kDxt5}) {
            Image blocks, back;
            ASSERT_TRUE(CompressImage(source, target, &blocks));
            EXPECT_EQ(blocks.info.format, target);
            EXPECT_EQ(blocks.levels[0].size(), LevelBytes(target, w, h));
            ASSERT_TRUE(DecompressImage(blocks, &back));
            const bool alpha = target == PixelFormat::kDxt5;
            EXPECT_LE(WorstDifference(picture, test::PictureOf(back), alpha), 12);
            if (!alpha) {
                EXPECT_EQ(test::PictureOf(back).At(0, 0) >> 24, 0xFFu);  // DXT1 drops alpha
            }
        }
    }
    // Flat blocks come back exact in colours that 5-6-5 holds.
    Image flat = MakeBgraImage(8, 8, 0x80FF0000);
    Image blocks, back;
    ASSERT_TRUE(CompressImage(flat, PixelFormat::kDxt5, &blocks));
    ASSERT_TRUE(DecompressImage(blocks, &back));
    EXPECT_EQ(back.levels, flat.levels);
    // Only kBgra8 sources and DXT1 or DXT5 targets.
    EXPECT_FALSE(CompressImage(flat, PixelFormat::kDxt3, &blocks));
    EXPECT_FALSE(CompressImage(blocks, PixelFormat::kDxt5, &back));
    EXPECT_FALSE(DecompressImage(flat, &back));
}

}  // namespace
}  // namespace orv::platform::images
