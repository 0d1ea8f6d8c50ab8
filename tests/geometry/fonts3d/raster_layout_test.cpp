// The cell layout of a rasterised 3D font: which code gets which cell, the texture size rule and
// the cell widths.

#include "geometry/fonts3d/raster_layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv::geometry {
namespace {

TEST(RasterLayout, TextureIsTheSmallestSquareThatHoldsAllCells) {
    struct Case {
        std::int32_t pitchX, pitchY, size;
    };
    for (const Case& c : {
             Case{3, 3, 64},     // 32: 10 per row, 11 rows x 3 = 33 > 32
             Case{2, 2, 32},     // 16 per row, 7 rows x 2 = 14
             Case{14, 16, 256},  // 128: 9 per row, 12 rows x 16 = 192 > 128
             Case{9, 18, 256},   // 128: 14 per row, 8 rows x 18 = 144 > 128
             Case{40, 40, 512},  // 512: 12 per row, 9 rows x 40 = 360
             Case{200, 200, 0},  // 2048: 10 per row, 11 rows x 200 = 2200 > 2048
             Case{2049, 2, 0},   // wider than any texture
             Case{0, 5, 0},
         }) {
        EXPECT_EQ(RasterisedTextureSize(c.pitchX, c.pitchY), c.size) << c.pitchX << " x " << c.pitchY;
    }
}

TEST(RasterLayout, MapsPrintableCodesThenTheSevenExtraCodesAndKeepsOthers) {
    std::array<std::int32_t, kRasterisedGlyphCount> advances{};
    for (int c = 0; c < kRasterisedGlyphCount; ++c) advances[static_cast<std::size_t>(c)] = 3 + c % 7;
    auto m = std::make_unique<Font3DMetrics>();
    ResetFont3DMetrics(*m);
    ASSERT_TRUE(LayOutRasterisedFont3D(advances, 14, *m));
    for (int code = 32; code <= 126; ++code) EXPECT_EQ(m->cellMap[static_cast<std::size_t>(code)], code - 32);
    const int extra[7] = {0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m->cellMap[static_cast<std::size_t>(extra[i])], 95 + i) << extra[i];
    for (int code : {0, 31, 127, 0xC3, 0xFF}) EXPECT_EQ(m->cellMap[static_cast<std::size_t>(code)], code);
    EXPECT_EQ(m->fontWidth, 9);
    EXPECT_EQ(m->fontHeight, 14);
    EXPECT_EQ(m->cellPitchX, 11);
    EXPECT_EQ(m->cellPitchY, 16);
    EXPECT_EQ(m->textureWidth, 256);  // 128: 11 per row, 10 rows x 16 = 160 > 128
    EXPECT_EQ(m->textureHeight, 256);
    EXPECT_EQ(m->cellsPerRow, 23);
    EXPECT_EQ(m->cellWidth[0], 4);
    EXPECT_EQ(m->cellWidth[101], 3 + 101 % 7 + 1);
    EXPECT_EQ(m->cellHeight[0], 0);

    // Glyphs too large for 2048 x 2048: refused, the metrics left alone.
    advances[50] = 400;
    EXPECT_FALSE(LayOutRasterisedFont3D(advances, 400, *m));
    EXPECT_EQ(m->textureWidth, 256);
}

}  // namespace
}  // namespace orv::geometry
