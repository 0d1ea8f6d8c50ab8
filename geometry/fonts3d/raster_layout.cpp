/*
 * Decides where each glyph of a rasterised font goes. The code list fixes the glyph order, the
 * size search finds a texture for the widest advance and the text height, and the layout writes
 * both results into the metrics. Nothing is written until a size has been found.
 */
#include "geometry/fonts3d/raster_layout.h"

#include <algorithm>

namespace orv::geometry {

const std::array<unsigned char, kRasterisedGlyphCount>& RasterisedGlyphCodes() {
    static const std::array<unsigned char, kRasterisedGlyphCount> codes = [] {
        std::array<unsigned char, kRasterisedGlyphCount> out{};
        for (int c = 0; c < 95; ++c) out[static_cast<std::size_t>(c)] = static_cast<unsigned char>(32 + c);
        const unsigned char extra[7] = {0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC};
        std::copy(std::begin(extra), std::end(extra), out.begin() + 95);
        return out;
    }();
    return codes;
}

std::int32_t RasterisedTextureSize(std::int32_t pitchX, std::int32_t pitchY) {
    if (pitchX <= 0 || pitchY <= 0) return 0;
    for (std::int32_t s = 32; s <= 2048; s *= 2) {
        // Skipping sizes smaller than a cell also keeps `perRow` at 1 or more for the division
        // below.
        if (pitchX > s || pitchY > s) continue;
        const std::int32_t perRow = s / pitchX;
        // Rounds up so that a part-filled last row counts. For pitches 22 x 24, size 128 needs 21
        // rows (504 texels) and fails; 256 needs 10 rows (240) and fits.
        const std::int32_t rows = (kRasterisedGlyphCount + perRow - 1) / perRow;
        if (static_cast<std::int64_t>(pitchY) * rows <= s) return s;
    }
    return 0;
}

bool LayOutRasterisedFont3D(const std::array<std::int32_t, kRasterisedGlyphCount>& advances, std::int32_t height,
                            Font3DMetrics& m) {
    const std::int32_t widest = *std::max_element(advances.begin(), advances.end());
    // The 2 added here must equal the trims set below; with zero offsets, the recomputed pitches
    // are then exactly those the size was tested for.
    const std::int32_t size = RasterisedTextureSize(widest + 2, height + 2);
    if (size == 0) return false;
    m.fontWidth = static_cast<std::uint16_t>(widest);
    m.fontHeight = static_cast<std::uint16_t>(height);
    m.trimX = m.trimY = 2;
    m.offsetX = m.offsetY = 0;
    m.textureWidth = m.textureHeight = static_cast<std::uint16_t>(size);
    RecomputeFont3DDerived(m);
    for (int c = 0; c < kRasterisedGlyphCount; ++c) {
        m.cellMap[RasterisedGlyphCodes()[static_cast<std::size_t>(c)]] = static_cast<std::uint16_t>(c);
        // The map is indexed by code, the widths by cell. Adding 1 also keeps a zero advance from
        // being stored as 0, which would mean the font width.
        m.cellWidth[static_cast<std::size_t>(c)] =
            static_cast<std::uint16_t>(advances[static_cast<std::size_t>(c)] + 1);
    }
    return true;
}

}  // namespace orv::geometry
