// The metric block of a 3D font: its byte layout, the metric commands' storage rules, the derived
// fields and the text metrics.

#include "geometry/fonts3d/font_metrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orv::geometry {
namespace {

// Joins two bytes, low byte first. Both go through unsigned char so that a byte of 0x80 or more is
// not sign-extended: FE FF reads as 0xFFFE.
std::uint16_t At16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

class FontMetrics : public ::testing::Test {
 protected:
    void SetUp() override { ResetFont3DMetrics(m); }
    // The reference below binds to *owned, and members are initialised in declaration order, so
    // this pointer has to stay declared before m.
    std::unique_ptr<Font3DMetrics> owned = std::make_unique<Font3DMetrics>();
    Font3DMetrics& m = *owned;
};

TEST_F(FontMetrics, BlockIsWrittenFieldByFieldLittleEndianAtItsOffsets) {
    SetFont3DAsciiCell(m, 1, 0x12);
    SetFont3DCellValue(m, Font3DCellTable::OffsetX, 2, 0x0304);
    SetFont3DCellValue(m, Font3DCellTable::OffsetY, 3, 0x0506);
    SetFont3DCellValue(m, Font3DCellTable::Width, 4, 0x0708);
    SetFont3DCellValue(m, Font3DCellTable::Height, 255, 0x090A);
    // The texture width is a plain field with no setter, and cells per row is derived from it when
    // a scalar is set. It is therefore assigned before the scalar calls below.
    m.textureWidth = 256;
    m.textureHeight = 0x0102;
    SetFont3DScalar(m, Font3DScalar::OffsetX, 1);
    SetFont3DScalar(m, Font3DScalar::OffsetY, 2);
    SetFont3DScalar(m, Font3DScalar::Width, 13);
    SetFont3DScalar(m, Font3DScalar::Height, 20);
    SetFont3DScalar(m, Font3DScalar::TrimX, 2);
    SetFont3DScalar(m, Font3DScalar::TrimY, 3);
    SetFont3DKern(m, -2);
    SetFont3DAsciiKern(m, 'A', 'V', -3);
    SetFont3DAsciiKern(m, 255, 255, 0x7FFF);

    std::string bytes = "xy";  // appended after what is there
    EncodeFont3DMetrics(m, bytes);
    ASSERT_EQ(bytes.size(), 2 + kFont3DMetricBlockSize);
    const std::string block = bytes.substr(2);
    struct Field {
        std::size_t offset;
        std::uint16_t value;
    };
    // Entries are 16 bits wide, so a table of 256 takes 512 bytes and entry n sits 2n into it: 512
    // + 4 is entry 2 of the x offsets. The derived fields follow from the scalars: pitch x is 13 +
    // 2 + 1 = 16, pitch y is 20 + 3 + 2 = 25, and 256 / 16 gives 16 cells per row. The kerning
    // table is indexed by first code x 256 + second code, and the pair 255, 255 fills the block's
    // last two bytes.
    for (const Field& f : {Field{0, 0},
                           Field{2, 0x12},
                           Field{4, 2},
                           Field{512 + 4, 0x0304},
                           Field{1024 + 6, 0x0506},
                           Field{1536 + 8, 0x0708},
                           Field{2048 + 510, 0x090A},
                           Field{2560, 16},
                           Field{2562, 25},
                           Field{2564, 1},
                           Field{2566, 2},
                           Field{2568, 13},
                           Field{2570, 20},
                           Field{2572, 2},
                           Field{2574, 3},
                           Field{2576, 16},
                           Field{2578, 256},
                           Field{2580, 0x0102},
                           Field{2582, 0xFFFE},
                           Field{2584 + 2 * ('A' * 256 + 'V'), 0xFFFD},
                           Field{kFont3DMetricBlockSize - 2, 0x7FFF}}) {
        EXPECT_EQ(At16(block, f.offset), f.value) << "at offset " << f.offset;
    }

    // Decoding and encoding again must give the same bytes, so a field dropped or misplaced by
    // only one of the two shows up here.
    auto back = std::make_unique<Font3DMetrics>();
    DecodeFont3DMetrics(reinterpret_cast<const unsigned char*>(block.data()), *back);
    std::string again;
    EncodeFont3DMetrics(*back, again);
    EXPECT_EQ(again, block);
    EXPECT_EQ(GetFont3DKern(*back), -2);
}

TEST_F(FontMetrics, CommandsStoreLowBytesAndSixteenBitValues) {
    // Only the low byte of the cell is stored: 300 - 256 = 44.
    SetFont3DAsciiCell(m, 65, 300);
    EXPECT_EQ(GetFont3DAsciiCell(m, 65), 44);
    SetFont3DAsciiCell(m, 256 + 66, 7);  // the code's low byte
    EXPECT_EQ(GetFont3DAsciiCell(m, 66), 7);
    EXPECT_EQ(GetFont3DAsciiCell(m, 67), 67);  // others keep their identity

    SetFont3DKern(m, -2);
    EXPECT_EQ(GetFont3DKern(m), -2);
    SetFont3DAsciiKern(m, 'A', 'V', -3);
    EXPECT_EQ(GetFont3DAsciiKern(m, 'A', 'V'), -3);
    // A pair is ordered, so setting A then V leaves V then A at 0.
    EXPECT_EQ(GetFont3DAsciiKern(m, 'V', 'A'), 0);

    SetFont3DScalar(m, Font3DScalar::Width, 70000);  // stored as 16 bits, read back zero-extended
    EXPECT_EQ(GetFont3DScalar(m, Font3DScalar::Width), 70000 - 65536);
    // -1 is stored as 0xFFFF and comes back as 65535, whereas the kerning getters above return
    // their 16 bits with the sign.
    SetFont3DScalar(m, Font3DScalar::TrimX, -1);
    EXPECT_EQ(GetFont3DScalar(m, Font3DScalar::TrimX), 65535);
    SetFont3DCellValue(m, Font3DCellTable::Height, 300, 9);  // cell 44
    EXPECT_EQ(GetFont3DCellValue(m, Font3DCellTable::Height, 44), 9);
}

TEST_F(FontMetrics, ScalarSettersRecomputeTheDerivedFields) {
    // With this width in place the setters give a pitch x of 8 + 1 + 1 = 10 and 100 / 10 = 10
    // cells per row. The y offset and y trim are still 0 from the reset, so pitch y is just the
    // height, 5.
    m.textureWidth = 100;
    SetFont3DScalar(m, Font3DScalar::Width, 8);
    SetFont3DScalar(m, Font3DScalar::TrimX, 1);
    SetFont3DScalar(m, Font3DScalar::OffsetX, 1);
    SetFont3DScalar(m, Font3DScalar::Height, 5);
    EXPECT_EQ(m.cellPitchX, 10);
    EXPECT_EQ(m.cellPitchY, 5);
    EXPECT_EQ(m.cellsPerRow, 10);
    EXPECT_EQ(Font3DLayoutCellsPerRow(m), 10);

    // A pitch of 0 leaves cells per row 0; layout then takes one cell per row.
    SetFont3DScalar(m, Font3DScalar::Width, 0);
    // With the width gone the pitch is still 1 + 1 = 2, so the trim and the offset must be cleared
    // too before it reaches 0.
    SetFont3DScalar(m, Font3DScalar::TrimX, 0);
    SetFont3DScalar(m, Font3DScalar::OffsetX, 0);
    EXPECT_EQ(m.cellPitchX, 0);
    EXPECT_EQ(m.cellsPerRow, 0);
    EXPECT_EQ(Font3DLayoutCellsPerRow(m), 1);
}

TEST_F(FontMetrics, TextWidthAddsCellWidthsAndKerningTextHeightTakesTheTallest) {
    SetFont3DScalar(m, Font3DScalar::Width, 10);
    SetFont3DScalar(m, Font3DScalar::Height, 12);
    // A cell without a width or height of its own takes the font's, so V is 10 wide and A is 12
    // high.
    SetFont3DCellValue(m, Font3DCellTable::Width, 'A', 7);
    SetFont3DCellValue(m, Font3DCellTable::Height, 'V', 15);
    SetFont3DAsciiKern(m, 'A', 'V', -3);
    SetFont3DKern(m, 1);
    struct Case {
        const char* text;
        int width, height;
    };
    // A pair with its own kerning uses that instead of the font's, so AV is 7 + 10 - 3 = 14 and
    // the general 1 is not added. VA has no pair value and takes the 1. Kerning applies between
    // characters only: one letter gets none, and xyz gets two.
    for (const Case& c : {Case{"", 0, 0}, Case{"A", 7, 12}, Case{"AV", 7 + 10 - 3, 15}, Case{"VA", 10 + 7 + 1, 15},
                          Case{"xyz", 30 + 2, 12}}) {
        EXPECT_EQ(GetFont3DTextWidth(m, c.text), c.width) << c.text;
        EXPECT_EQ(GetFont3DTextHeight(m, c.text), c.height) << c.text;
    }
    // A code mapped to a cell past 255 (possible from a file) uses the low byte's per-cell entries.
    m.cellMap['q'] = 256 + 'A';
    // The lookup of the width wraps 321 to 65, the entry set for A, while the cell number itself
    // is returned unwrapped.
    EXPECT_EQ(Font3DCellOf(m, 'q').width, 7);
    EXPECT_EQ(Font3DCellOf(m, 'q').cell, 256 + 'A');
}

}  // namespace
}  // namespace orv::geometry
