/*
 * Draws a system font's glyphs into a square image and fills in the matching metrics. One memory
 * DC measures the advances and text height, the layout step turns them into a texture size and
 * cell pitches, and a second DC draws each glyph at its cell. The pixels then become alpha values,
 * and the font's kerning pairs are copied last. The order matters, because the bitmap size and
 * drawing positions come from the metrics the layout has just written.
 */
#include "geometry/fonts3d/glyph_raster.h"

#include <array>
#include <memory>

#include "geometry/fonts3d/raster_layout.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::geometry {
namespace win = platform::win;
namespace {

// A memory DC with its own bitmap selected, released on every path.
struct BitmapDc {
    win::HDC dc = nullptr;
    win::HBITMAP bitmap = nullptr;
    win::HGDIOBJ oldBitmap = nullptr;
    win::HGDIOBJ oldFont = nullptr;
    // The previous objects are selected back before the DC goes, and the bitmap is deleted last
    // because GDI does not delete a bitmap that is still selected into a DC. The font belongs to
    // the caller and is only deselected.
    ~BitmapDc() {
        if (dc != nullptr) {
            if (oldFont != nullptr) win::SelectObject(dc, oldFont);
            if (oldBitmap != nullptr) win::SelectObject(dc, oldBitmap);
            win::DeleteDC(dc);
        }
        if (bitmap != nullptr) win::DeleteObject(bitmap);
    }
};

}  // namespace

bool RasteriseFont3DGlyphs(win::HFONT font, Font3DMetrics& m, GlyphImage& image) {
    if (font == nullptr) return false;
    BitmapDc measure;
    measure.dc = win::CreateCompatibleDC(nullptr);
    if (measure.dc == nullptr) return false;
    measure.oldFont = win::SelectObject(measure.dc, font);
    win::TEXTMETRIC text{};
    if (!win::GetTextMetrics(measure.dc, &text)) return false;
    std::array<std::int32_t, kRasterisedGlyphCount> advances{};
    // Advances are stored by glyph index, not character code, as the layout expects. Passing the
    // same code as first and last makes the call write a single width.
    for (int c = 0; c < kRasterisedGlyphCount; ++c) {
        const unsigned code = RasterisedGlyphCodes()[static_cast<std::size_t>(c)];
        int width = 0;
        if (!win::GetCharWidth(measure.dc, code, code, &width)) return false;
        advances[static_cast<std::size_t>(c)] = width;
    }
    if (!LayOutRasterisedFont3D(advances, static_cast<std::int32_t>(text.tmHeight), m)) return false;

    const std::int32_t size = m.textureWidth;
    BitmapDc draw;
    draw.dc = win::CreateCompatibleDC(nullptr);
    if (draw.dc == nullptr) return false;
    draw.bitmap = win::CreateCompatibleBitmap(draw.dc, size, size);  // all black
    if (draw.bitmap == nullptr) return false;
    draw.oldBitmap = win::SelectObject(draw.dc, draw.bitmap);
    draw.oldFont = win::SelectObject(draw.dc, font);
    win::SetBkColor(draw.dc, win::RGB(0, 0, 0));
    win::SetTextColor(draw.dc, win::RGB(255, 255, 255));
    for (int c = 0; c < kRasterisedGlyphCount; ++c) {
        const char code = static_cast<char>(RasterisedGlyphCodes()[static_cast<std::size_t>(c)]);
        // A successful layout fits at least one cell per row, so the divisor is not zero. With 11
        // cells per row and pitches 22 and 24, glyph 33 ('A') lands at x = 0, y = 72.
        const int x = (c % m.cellsPerRow) * m.cellPitchX, y = (c / m.cellsPerRow) * m.cellPitchY;
        win::TextOut(draw.dc, x, y, &code, 1);
    }

    const std::shared_ptr<const win::Surface> pixels = win::GetBitmapSurface(draw.bitmap);
    if (pixels == nullptr || pixels->width != size || pixels->height != size) return false;
    image.size = size;
    image.argb.resize(pixels->pixels.size());
    for (std::size_t i = 0; i < pixels->pixels.size(); ++i) {
        // Text is drawn in shades of grey; the green channel stands for all three.
        const std::uint32_t alpha = (pixels->pixels[i] >> 8) & 0xFF;
        image.argb[i] = (alpha << 24) | 0x00FFFFFFu;
    }

    // The first call only asks for the number of pairs, the second fetches them. Both need the
    // font still selected in `measure.dc`.
    const win::DWORD pairs = win::GetKerningPairs(measure.dc, 0, nullptr);
    std::vector<win::KERNINGPAIR> kerning(pairs);
    const win::DWORD got = pairs == 0 ? 0 : win::GetKerningPairs(measure.dc, pairs, kerning.data());
    for (win::DWORD i = 0; i < got; ++i) {
        // The setter keeps only the low byte of a code, so without this test a pair starting with
        // 0x141 would overwrite the entry for 0x41.
        if (kerning[i].wFirst < 256 && kerning[i].wSecond < 256)
            SetFont3DAsciiKern(m, kerning[i].wFirst, kerning[i].wSecond, kerning[i].iKernAmount);
    }
    return true;
}

}  // namespace orv::geometry
