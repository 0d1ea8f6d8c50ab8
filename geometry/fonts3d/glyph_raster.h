#pragma once
// The glyph image of a rasterised 3D font: the 102 glyphs of a system font measured, laid out in
// cells (raster_layout.h) and drawn white on black into a memory bitmap, each at its cell's top-left
// corner; the drawn intensity becomes the alpha of a white image. The font's kerning pairs between
// codes below 256 fill the kerning table.
#include <cstdint>
#include <vector>

#include "geometry/fonts3d/font_metrics.h"
#include "platform/gdi/gdi_types.h"

namespace orv::geometry {

struct GlyphImage {
    std::int32_t size = 0;            // width and height in texels
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, rows from the top: white, alpha = the glyphs
};

// Rasterises `font` into `m` (which should be a new font's block) and `image`. False when the font
// cannot be measured or drawn, or its cells do not fit a 2048 x 2048 texture; `m` and `image` may
// then hold part of the work.
bool RasteriseFont3DGlyphs(platform::win::HFONT font, Font3DMetrics& m, GlyphImage& image);

}  // namespace orv::geometry
