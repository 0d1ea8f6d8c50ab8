#pragma once
// The cell layout of a rasterised 3D font: the 95 printable codes 32..126 and seven more (0xC4,
// 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC) get cells 0..101 in that order, in cells as wide as the
// widest advance and as high as the text, each with 2 texels of trim, in the smallest square
// texture (32 to 2048 texels, by powers of two) that holds all 102.
#include <array>
#include <cstdint>

#include "geometry/fonts3d/font_metrics.h"

namespace orv::geometry {

inline constexpr int kRasterisedGlyphCount = 102;

// The character code of each cell of a rasterised font.
const std::array<unsigned char, kRasterisedGlyphCount>& RasterisedGlyphCodes();

// The side of the smallest square texture for cells of the given pitches: starting at 32 and
// doubling, the first s up to 2048 with both pitches at most s and pitch y x ceil(102 / (s / pitch
// x)) <= s; 0 when none fits (or a pitch is not above 0).
std::int32_t RasterisedTextureSize(std::int32_t pitchX, std::int32_t pitchY);

// Lays out a rasterised font in `m` from the advances of the 102 glyphs (in RasterisedGlyphCodes
// order) and the text height: font width = the widest advance, font height = the height, trims 2,
// offsets 0, the texture size, cells per row, the cell map of each glyph's code and each cell's
// width (its advance + 1). Codes without a glyph keep mapping to the cell of their own number.
// False, `m` unchanged, when the cells do not fit a 2048 x 2048 texture.
bool LayOutRasterisedFont3D(const std::array<std::int32_t, kRasterisedGlyphCount>& advances, std::int32_t height,
                            Font3DMetrics& m);

}  // namespace orv::geometry
