// The quads of a line of 3D text in a font of 10 x 12 texel cells with 2 texels of trim, eight
// cells per row in a 96 x 128 glyph image.

#include "geometry/text3d/text_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orv::geometry {
namespace {

// Lays out strings with LayoutText3D and compares the resulting vertices and indices with numbers
// worked out by hand. The fixture fills in the font's metrics directly, texture size before the
// scalars, because cellsPerRow is derived as they are set: 96 / (10 + 2) gives 8. Rows lie 12 + 2
// = 14 texels apart. A test may adjust single cells or kerning before it lays out text, and then
// reads the shared geometry, which holds the latest layout alone.
class TextLayout : public ::testing::Test {
 protected:
    void SetUp() override {
        ResetFont3DMetrics(font);
        font.textureWidth = 96;
        font.textureHeight = 128;
        SetFont3DScalar(font, Font3DScalar::Width, 10);
        SetFont3DScalar(font, Font3DScalar::Height, 12);
        SetFont3DScalar(font, Font3DScalar::TrimX, 2);
        SetFont3DScalar(font, Font3DScalar::TrimY, 2);
    }
    // Must stay above font, which binds to it: members are initialised in the order they are
    // declared.
    std::unique_ptr<Font3DMetrics> owned = std::make_unique<Font3DMetrics>();
    Font3DMetrics& font = *owned;
    TextGeometry geometry;
};

TEST_F(TextLayout, CountsEmptyTextAsOneSpaceAndCutsAt16383Characters) {
    struct Case {
        std::size_t length;
        std::size_t quads;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{16383, 16383}, Case{16384, 16383}, Case{20000, 16383}}) {
        LayoutText3D(font, std::string(c.length, 'x'), geometry);
        EXPECT_EQ(geometry.vertices.size(), 4 * c.quads) << c.length;
        EXPECT_EQ(geometry.triangles.size(), 6 * c.quads) << c.length;
    }
    // Four vertices a quad make 65532, so the highest index is 65531.
    EXPECT_EQ(geometry.triangles.back(), 4 * 16383 - 1);  // the last index still fits 16 bits
    LayoutText3D(font, "", geometry);
    const std::uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(std::equal(std::begin(quad), std::end(quad), geometry.triangles.begin()));
    // The space's cell (32: column 0, row 4) spans x 0..10.
    EXPECT_EQ(geometry.vertices[1].x, 10.0f);
    // Row 4 begins at texel 4 * 14 = 56, and half a texel comes off, leaving 55.5 / 128.
    EXPECT_FLOAT_EQ(geometry.vertices[2].v, (4 * 14) / 128.0f - 0.5f / 128.0f);
}

TEST_F(TextLayout, PlacesEachQuadAtThePenAndCutsItsGlyphFromItsCell) {
    SetFont3DAsciiCell(font, 'B', 9);  // column 1, row 1
    SetFont3DCellValue(font, Font3DCellTable::Width, 9, 6);
    SetFont3DCellValue(font, Font3DCellTable::Height, 9, 7);
    SetFont3DCellValue(font, Font3DCellTable::OffsetX, 9, 1);
    LayoutText3D(font, "aB", geometry);
    ASSERT_EQ(geometry.vertices.size(), 8u);
    const float tx = 12 + 1, ty = 14;
    struct Expected {
        float x, y, u, v;
    };
    // The 'a' advances the pen by the full width of 10, so 'B' starts at x 10. OffsetX moves the
    // cut in the image to texel 13 but leaves the quad where it is.
    const Expected quad[4] = {{10, 7, tx, ty + 7}, {16, 7, tx + 6, ty + 7}, {10, 0, tx, ty}, {16, 0, tx + 6, ty}};
    for (int k = 0; k < 4; ++k) {
        const TextVertex& v = geometry.vertices[4 + k];
        EXPECT_EQ(v.x, quad[k].x) << k;
        EXPECT_EQ(v.y, quad[k].y) << k;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_FLOAT_EQ(v.u, quad[k].u / 96 - 0.5f / 96) << k;
        EXPECT_FLOAT_EQ(v.v, quad[k].v / 128 - 0.5f / 128) << k;
    }
}

TEST_F(TextLayout, KerningMovesThePen) {
    LayoutText3D(font, "AV", geometry);
    const float plain = geometry.vertices[4].x;
    EXPECT_EQ(plain, 10.0f);
    SetFont3DAsciiKern(font, 'A', 'V', -3);
    LayoutText3D(font, "AVA", geometry);
    EXPECT_EQ(geometry.vertices[4].x, plain - 3);
    // V starts at 10 - 3 = 7 and advances 10, which puts the last A at 17.
    EXPECT_EQ(geometry.vertices[8].x, 20.0f - 3);  // (V, A) has no entry and no default
    SetFont3DKern(font, 2);                        // the default where the table holds 0
    LayoutText3D(font, "AVA", geometry);
    // 7 + 10 + 2 = 19: the default reaches (V, A) but not (A, V), which has an entry of its own.
    EXPECT_EQ(geometry.vertices[8].x, 20.0f - 3 + 2);
}

TEST_F(TextLayout, AFontOfNoCellsPerRowLaysCellsOutOnePerRow) {
    SetFont3DScalar(font, Font3DScalar::Width, 0);
    SetFont3DScalar(font, Font3DScalar::TrimX, 0);
    ASSERT_EQ(font.cellsPerRow, 0);
    // With no column count to divide by, the cell number itself is the row: v comes to 461.5 /
    // 128, well past 1, and is not clamped.
    LayoutText3D(font, "!", geometry);  // cell 33: row 33
    EXPECT_EQ(geometry.vertices[0].u, -0.5f / 96);
    EXPECT_FLOAT_EQ(geometry.vertices[2].v, (33 * 14) / 128.0f - 0.5f / 128.0f);
}

}  // namespace
}  // namespace orv::geometry
