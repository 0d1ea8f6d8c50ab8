// 3D fonts through the commands in the assembled engine: the rasterised font's cells, texture and
// glyph image (copied into the build folder, and its alpha as grey on black, for a look), the metric commands, saving
// and loading font files with the temp folder left clean, image fonts, the GUI's text measuring, and the last DX window
// taking every glyph texture.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "geometry/fonts3d/font_metrics.h"
#include "geometry/fonts3d/raster_layout.h"
#include "geometry/textures/texture_records.h"
#include "gui/fonts/font_list.h"
#include "gui/fonts/text_measure.h"
#include "platform/images/readers/image_reader.h"
#include "render/facade/windows/dx_windows.h"
#include "tests/geometry/fonts3d/font3d_files.h"
#include "tests/geometry/fonts3d/fonts3d_engine.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/hostile_paths.h"

namespace orv::geometry::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary. A file that cannot be opened gives an empty string, not an
// error.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Encodes the metrics to bytes so that one string comparison covers everything the encoder writes.
std::string Block(const Font3DMetrics& m) {
    std::string out;
    EncodeFont3DMetrics(m, out);
    return out;
}

using Fonts3D = Fonts3DEngineTest;

TEST_F(Fonts3D, ARasterisedFontMapsItsGlyphsToCellsInTheSmallestTextureAndDrawsThemWhiteInTheAlpha) {
    // Temp files are counted relative to this baseline, so files that already exist do not matter.
    const int before = TempFileCount();
    const std::uintptr_t handle = cmd.LoadFont2D("Arial", 12, 1, 0xFFFFFF);
    ASSERT_NE(handle, 0u);
    CQuonFont3D& font = F(handle);
    EXPECT_EQ(font.header.tag(), host::HandleType::Font3D);
    EXPECT_EQ(font.glyphTable, &font) << "the GUI's text measuring finds the glyph metrics";
    // Codes 32 to 126 fill cells 0 to 94, 95 glyphs in all; the seven extra codes follow in cells
    // 95 to 101, which makes 102.
    for (int code = 32; code <= 126; ++code) ASSERT_EQ(cmd.GetFontAsciiCell(handle, code), code - 32) << code;
    const int extra[] = {0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cmd.GetFontAsciiCell(handle, extra[i]), 95 + i) << extra[i];
    // Codes without a rasterised glyph map to the cell of their own number, so 127 gives 127
    // although only 102 cells are drawn.
    for (int code : {0, 31, 127, 128, 0xC3, 0xFF}) EXPECT_EQ(cmd.GetFontAsciiCell(handle, code), code);

    const Font3DMetrics& m = *font.metrics;
    EXPECT_EQ(m.textureWidth, RasterisedTextureSize(m.cellPitchX, m.cellPitchY));
    EXPECT_EQ(m.textureHeight, m.textureWidth);
    // Shows that the next smaller texture would be too small. With a pitch of 16 by 16 and a 256
    // texture, half is 128: 8 cells per row, 102 cells rounded up to 13 rows, 208 texels high,
    // more than 128. The test for zero cells per row also keeps the division valid, and a texture
    // of 32 passes without the check.
    const int half = m.textureWidth / 2, perRowAtHalf = half / m.cellPitchX;
    EXPECT_TRUE(m.textureWidth == 32 || perRowAtHalf == 0 ||
                m.cellPitchY * ((kRasterisedGlyphCount + perRowAtHalf - 1) / perRowAtHalf) > half)
        << "half the size would not hold the 102 cells";
    EXPECT_EQ(cmd.GetFontTrimX(handle), 2);
    // The pitch is the sum of width, trim and offset, so this also means a fresh font has no
    // horizontal offset.
    EXPECT_EQ(cmd.GetFontWidth(handle) + 2, m.cellPitchX);
    EXPECT_EQ(font.imageType, "png");
    ASSERT_NE(font.glyphTexture, nullptr);
    EXPECT_EQ(font.glyphTexture->record->mapping.flags, kGlyphTextureFlags);
    EXPECT_EQ(font.glyphTexture->record->image->width, m.textureWidth);
    EXPECT_EQ(TempFileCount(), before + 1) << "the glyph image's temp file";

    // The temp file is a PNG of white texels whose alpha holds the glyphs.
    fs::copy_file(font.tempImagePath, fs::path(ORV_SCREENSHOT_DIR) / "font3d_rasterised_glyphs.png",
                  fs::copy_options::overwrite_existing);
    std::vector<std::uint8_t> bytes;
    platform::images::Image image;
    std::string error;
    // Goes through the file on disk, since that file, and not only the texture, is what a later
    // save writes out.
    ASSERT_TRUE(platform::images::ReadFileBytes(font.tempImagePath, &bytes, &error)) << error;
    ASSERT_TRUE(platform::images::ReadImageAs(platform::images::FileFormat::kPng, bytes, &image, &error)) << error;
    const orv::test::Picture picture = orv::test::PictureOf(image);
    ASSERT_EQ(picture.width, m.textureWidth);
    // Counts the inked texels of one cell. The cell number becomes a column and a row through
    // cells per row: with 8 per row and a pitch of 16, cell 10 starts at x 32, y 16.
    auto alphaIn = [&](int cell) {
        const int perRow = m.cellsPerRow, x0 = (cell % perRow) * m.cellPitchX, y0 = (cell / perRow) * m.cellPitchY;
        int ink = 0;
        for (int y = y0; y < y0 + m.cellPitchY; ++y)
            for (int x = x0; x < x0 + m.cellPitchX; ++x) {
                const std::uint32_t p = picture.argb[static_cast<std::size_t>(y * picture.width + x)];
                // Alpha of 128 or less is not counted as ink, so faint edge texels neither add to
                // the count nor have their colour checked.
                if ((p >> 24) > 128) {
                    ++ink;
                    EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << "ink is white";
                }
            }
        return ink;
    };
    // The alpha as grey on black, for a look.
    orv::test::Picture look = picture;
    for (std::uint32_t& p : look.argb) {
        const std::uint32_t a = p >> 24;
        // Alpha 0x80 becomes the opaque grey 0xFF808080.
        p = 0xFF000000u | a << 16 | a << 8 | a;
    }
    orv::test::WriteDisk((fs::path(ORV_SCREENSHOT_DIR) / "font3d_rasterised_glyphs_alpha.png").string(),
                         orv::test::PngFile(look));
    EXPECT_EQ(alphaIn(0), 0) << "the space";
    // Cells are the codes less 32, so this compares cell 55 with cell 14. A wide letter having
    // more ink than a full stop shows that glyphs sit in their own cells.
    EXPECT_GT(alphaIn('W' - 32), alphaIn('.' - 32));
    EXPECT_GT(alphaIn(101), 0) << "the last extra glyph";

    gui::KillFontObject(&font);
    EXPECT_EQ(TempFileCount(), before) << "the font's temp file goes with it";
}

TEST_F(Fonts3D, MetricCommandsStoreSixteenBitsAndLowBytes) {
    const std::uintptr_t font = cmd.LoadFont2D("Arial", 10, 0, 0);
    ASSERT_NE(font, 0u);
    // Cell numbers are stored in a byte: 300 less 256 is 44.
    cmd.SetFontAsciiCell(font, 65, 300);
    EXPECT_EQ(cmd.GetFontAsciiCell(font, 65), 44);
    cmd.SetFontAsciiCell(font, 256 + 66, 7);
    EXPECT_EQ(cmd.GetFontAsciiCell(font, 66), 7) << "the code's low byte";
    // Kerning is signed and comes back negative, unlike the unsigned cell fields further down.
    cmd.SetFontKern(font, -2);
    EXPECT_EQ(cmd.GetFontKern(font), -2);
    cmd.SetFontAsciiKern(font, 'A', 'V', -3);
    EXPECT_EQ(cmd.GetFontAsciiKern(font, 'A', 'V'), -3);
    // Both arguments are cut, each to its own size: cell 300 becomes 44 by its low byte, and 70000
    // becomes 4464 by its low sixteen bits.
    cmd.SetFontCellWidth(font, 300, 70000);
    EXPECT_EQ(cmd.GetFontCellWidth(font, 44), 70000 & 0xFFFF);
    cmd.SetFontCellOffsetY(font, 3, -1);
    EXPECT_EQ(cmd.GetFontCellOffsetY(font, 3), 0xFFFF) << "unsigned fields read back zero-extended";

    // The scalar setters recompute the pitches and cells per row; all of them 0 leaves cells per row 0.
    cmd.SetFontWidth(font, 30);
    cmd.SetFontTrimX(font, 1);
    cmd.SetFontOffsetX(font, 1);
    CQuonFont3D& f = F(font);
    // 30 for the width, 1 for the trim and 1 for the offset.
    EXPECT_EQ(f.metrics->cellPitchX, 32);
    EXPECT_EQ(f.metrics->cellsPerRow, f.metrics->textureWidth / 32);
    cmd.SetFontWidth(font, 0);
    cmd.SetFontTrimX(font, 0);
    cmd.SetFontOffsetX(font, 0);
    // A pitch of 0 must give 0 cells per row instead of a division by zero.
    EXPECT_EQ(f.metrics->cellsPerRow, 0);
    EXPECT_EQ(cmd.GetFontWidth(font), 0);
    gui::KillFontObject(&f);
}

TEST_F(Fonts3D, SavedFontsLoadBackAndBadFilesAreRefusedWithNothingLeftInTheTempFolder) {
    const std::uintptr_t font = cmd.LoadFont2D("Arial", 14, 3, 0x123456);
    ASSERT_NE(font, 0u);
    // These two changes make the metrics differ from those of a freshly rasterised font, so equal
    // blocks after loading show that they came from the file.
    cmd.SetFontAsciiKern(font, 'T', 'o', -4);
    cmd.SetFontCellHeight(font, 5, 9);
    const std::string file = WorkFile("font.fnt");
    cmd.SaveFont2D(font, file.c_str(), 0);
    // Taken while the first font is alive, so its temp file is already included. That is why the
    // count ends at one less than this once all fonts are killed.
    const int before = TempFileCount();
    const std::uintptr_t loaded = cmd.LoadFileFont2D(file.c_str());
    ASSERT_NE(loaded, 0u);
    const CQuonFont3D &a = F(font), &b = F(loaded);
    EXPECT_EQ(Block(*b.metrics), Block(*a.metrics));
    EXPECT_EQ(b.name, "Arial");
    EXPECT_EQ(b.size, 14);
    EXPECT_EQ(b.style, 3);
    EXPECT_EQ(b.colour, 0x123456u);
    EXPECT_EQ(b.imageType, "png");
    EXPECT_NE(b.tempImagePath, a.tempImagePath) << "a new temp file";
    // Each font owns its own copy of the image, so killing one cannot take the file from the
    // other.
    EXPECT_EQ(Read(b.tempImagePath), Read(a.tempImagePath));
    ASSERT_NE(b.glyphTexture, nullptr);
    EXPECT_EQ(TempFileCount(), before + 1);

    // Image only: the glyph image file itself.
    cmd.SaveFont2D(font, WorkFile("image.png").c_str(), 1);
    EXPECT_EQ(Read(WorkFile("image.png")), Read(a.tempImagePath));

    const std::string good = Read(file);
    std::string badType = good;
    // The strings start at byte 16, after the header. Overwriting the terminator too makes the
    // image type read as "../xArial".
    badType.replace(16, 4, std::string("../x", 4));  // "png\0" becomes "../x" and runs into the face
    std::string upper = good;
    // The length stays the same, so all offsets remain valid and the upper case is the only reason
    // to refuse the file.
    upper.replace(16, 3, "PNG");
    struct Case {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"cut by one byte", good.substr(0, good.size() - 1)},
        {"padded by one byte", good + '\0'},
        {"wrong magic", "TNRY" + good.substr(4)},
        {"image type ../x", badType},
        {"image type PNG", upper},
        {"no image data", good.substr(0, 16)},
        {"twelve bytes", good.substr(0, 12)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        orv::test::WriteDisk(WorkFile("bad.fnt"), c.bytes);
        EXPECT_EQ(cmd.LoadFileFont2D(WorkFile("bad.fnt").c_str()), 0u);
        // The one file above the baseline belongs to the font loaded earlier, which is still
        // alive.
        EXPECT_EQ(TempFileCount(), before + 1) << "nothing left behind";
    }
    EXPECT_EQ(cmd.LoadFileFont2D(WorkFile("missing.fnt").c_str()), 0u);

    // A save that cannot complete leaves the old file: an image font whose image file is gone.
    const std::string grid = WorkFile("grid.png");
    orv::test::WriteDisk(grid, orv::test::GlyphGridPng(8, 8, 16));
    // An image font refers to the program's own image file and makes no copy, so removing that
    // file leaves the save with nothing to read.
    const std::uintptr_t imageFont = cmd.LoadImageFont2D(grid.c_str(), 16, 16);
    ASSERT_NE(imageFont, 0u);
    fs::remove(grid);
    cmd.SaveFont2D(imageFont, file.c_str(), 0);
    // The target must still hold the earlier font byte for byte, not a shortened or empty file.
    EXPECT_EQ(Read(file), good);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work)) ++files;
    EXPECT_EQ(files, 3u) << "font.fnt, image.png and bad.fnt: no temp file beside the target";

    gui::KillFontObject(&F(loaded));
    gui::KillFontObject(&F(font));
    gui::KillFontObject(&F(imageFont));
    // The two fonts with temp files are gone, one of which was counted in the baseline; the image
    // font never had one.
    EXPECT_EQ(TempFileCount(), before - 1);
}

TEST_F(Fonts3D, WhatIsNoFileIsRefusedByEveryFontLoader) {
    for (const orv::test::HostilePath& hostile : orv::test::HostileReadPaths(work, ".fnt")) {
        // The lambda turns a refusal into 0, so "exit 0" means that the loader came back within
        // the bound and returned no font.
        EXPECT_EQ(orv::test::RunBounded(hostile, [&] { return cmd.LoadFileFont2D(hostile.path.c_str()) == 0 ? 0 : 1; }),
                  "exit 0")
            << hostile.what;
        EXPECT_EQ(orv::test::RunBounded(hostile,
                                        [&] { return cmd.LoadImageFont2D(hostile.path.c_str(), 16, 16) == 0 ? 0 : 1; }),
                  "exit 0")
            << hostile.what;
    }
    // A directory that exists, so the loader cannot rely on the path being absent.
    EXPECT_EQ(orv::test::RunBounded([&] { return cmd.LoadFileFont2D("..") == 0 ? 0 : 1; }), "exit 0");
}

TEST_F(Fonts3D, AnImageFontCutsTheImageIntoCellsOfTheGivenSize) {
    const std::string grid = WorkFile("grid.png");
    // Draws a picture of 128 by 64 texels, which the texture size below must match.
    orv::test::WriteDisk(grid, orv::test::GlyphGridPng(8, 4, 16));
    const int before = TempFileCount();
    // The height of 12 differs from the 16 the grid was drawn with, so the metrics must come from
    // the arguments and not from the picture.
    const std::uintptr_t handle = cmd.LoadImageFont2D(grid.c_str(), 16, 12);
    ASSERT_NE(handle, 0u);
    const CQuonFont3D& font = F(handle);
    EXPECT_EQ(cmd.GetFontWidth(handle), 16);
    EXPECT_EQ(cmd.GetFontHeight(handle), 12);
    EXPECT_EQ(font.metrics->textureWidth, 128);
    EXPECT_EQ(font.metrics->textureHeight, 64);
    EXPECT_EQ(font.metrics->cellsPerRow, 8);
    EXPECT_EQ(font.metrics->cellPitchY, 12);
    // Image fonts use the code itself as the cell for these codes, where a rasterised font puts
    // 'A' in cell 33.
    for (int code : {0, int{'A'}, 255}) EXPECT_EQ(cmd.GetFontAsciiCell(handle, code), code);
    EXPECT_EQ(font.imagePath, fs::absolute(grid).string());
    EXPECT_EQ(font.imageType, "png");
    EXPECT_TRUE(font.tempImagePath.empty());
    EXPECT_EQ(TempFileCount(), before) << "the program's image is used as it is";
    EXPECT_EQ(cmd.LoadImageFont2D(WorkFile("none.png").c_str(), 16, 16), 0u);

    // The GUI's text measuring answers with the glyph metrics: 16 per character.
    EXPECT_EQ(gui::GetTextWidthInFont("abc", &F(handle)), 48);
    EXPECT_EQ(gui::GetTextHeightInFont("abc", &F(handle)), 12);
    gui::KillFontObject(&F(handle));
}

TEST_F(Fonts3D, TheLastDxWindowTakesEveryGlyphTextureAndTempFileButKeepsTheFonts) {
    const int before = TempFileCount();
    const std::uintptr_t font = cmd.LoadFont2D("Arial", 12, 0, 0xFFFFFF);
    ASSERT_NE(font, 0u);
    const std::uintptr_t text = cmd.MakeText2D("made with the default font", 0, 0);
    ASSERT_NE(text, 0u);
    ASSERT_NE(CurrentDefaultFont3D(), nullptr);
    // One file for the loaded font and one for the default font that the text needed.
    EXPECT_EQ(TempFileCount(), before + 2);
    render::facade::DestroyAllDXWindows();
    EXPECT_EQ(CurrentDefaultFont3D(), nullptr) << "the default font is killed";
    // The font object outlives the window: its handle still resolves, but the texture is gone and
    // the temp path is cleared.
    EXPECT_EQ(F(font).glyphTexture, nullptr);
    EXPECT_TRUE(F(font).tempImagePath.empty());
    EXPECT_EQ(TempFileCount(), before);
    EXPECT_EQ(cmd.LoadFont2D("Arial", 12, 0, 0), 0u) << "no DX window";
    ASSERT_NE(render::facade::CreateDXWindowSimple(64, 64, 32, 0, 0, 0), nullptr);
    // Here the font is killed after it has already lost its texture and temp file, which must work
    // as well.
    gui::KillFontObject(&F(font));
}

}  // namespace
}  // namespace orv::geometry::test
