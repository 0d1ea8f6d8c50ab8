// The glyph image of a rasterised font drawn through the GDI stand-in ("Arial" is Liberation
// Sans). The image goes to the build folder twice: as made (white with the glyphs in the alpha) and
// as grey on black for a look.

#include "geometry/fonts3d/glyph_raster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "geometry/fonts3d/raster_layout.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"
#include "tests/support/builders/image_files.h"

namespace orv::geometry {
namespace {

namespace win = platform::win;

win::HFONT Arial(int pixels) {
    win::LOGFONT lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = 700;
    std::strncpy(lf.lfFaceName, "Arial", win::LF_FACESIZE - 1);
    return win::CreateFontIndirect(&lf);
}

void WritePng(const std::string& name, const test::Picture& picture) {
    const std::string bytes = test::PngFile(picture);
    std::FILE* file = std::fopen((std::string(ORV_SCREENSHOT_DIR) + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

TEST(GlyphRaster, DrawsEachGlyphInsideItsCellAndTakesTheFacesKerning) {
    win::HFONT font = Arial(16);
    auto m = std::make_unique<Font3DMetrics>();
    ResetFont3DMetrics(*m);
    GlyphImage image;
    ASSERT_TRUE(RasteriseFont3DGlyphs(font, *m, image));
    EXPECT_EQ(image.size, m->textureWidth);
    EXPECT_EQ(m->cellMap['A'], 'A' - 32);
    EXPECT_EQ(m->cellMap[0xFC], 101);
    EXPECT_GT(m->fontHeight, 12);

    // Every cell of a visible glyph has ink; the space and the area past cell 101 have none.
    auto inkIn = [&](int cell) {
        const int x0 = (cell % m->cellsPerRow) * m->cellPitchX, y0 = (cell / m->cellsPerRow) * m->cellPitchY;
        int ink = 0;
        for (int y = y0; y < y0 + m->cellPitchY && y < image.size; ++y)
            for (int x = x0; x < x0 + m->cellPitchX; ++x)
                ink += (image.argb[static_cast<std::size_t>(y * image.size + x)] >> 24) != 0 ? 1 : 0;
        return ink;
    };
    EXPECT_EQ(inkIn(0), 0);
    for (int c = 1; c < kRasterisedGlyphCount; ++c) EXPECT_GT(inkIn(c), 0) << "cell " << c;
    EXPECT_GT(inkIn('W' - 32), inkIn('.' - 32));
    const int lastRowEnd = (101 / m->cellsPerRow + 1) * m->cellPitchY;
    for (int y = lastRowEnd; y < image.size; ++y)
        for (int x = 0; x < image.size; ++x)
            ASSERT_EQ(image.argb[static_cast<std::size_t>(y * image.size + x)] >> 24, 0u) << x << ", " << y;
    for (std::uint32_t p : image.argb) ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);  // white everywhere

    // The kerning table holds the face's pairs.
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::HGDIOBJ old = win::SelectObject(dc, font);
    std::vector<win::KERNINGPAIR> pairs(win::GetKerningPairs(dc, 0, nullptr));
    ASSERT_FALSE(pairs.empty());
    win::GetKerningPairs(dc, static_cast<win::DWORD>(pairs.size()), pairs.data());
    for (const win::KERNINGPAIR& p : pairs)
        EXPECT_EQ(GetFont3DAsciiKern(*m, p.wFirst, p.wSecond), p.iKernAmount) << p.wFirst << " " << p.wSecond;
    win::SelectObject(dc, old);
    win::DeleteDC(dc);

    test::Picture made{image.size, image.size, image.argb};
    WritePng("font3d_glyphs_alpha.png", made);
    test::Picture look = made;
    for (std::uint32_t& p : look.argb) p = 0xFF000000u | (p >> 24) * 0x010101u;
    WritePng("font3d_glyphs_look.png", look);
    win::DeleteObject(font);
}

}  // namespace
}  // namespace orv::geometry
