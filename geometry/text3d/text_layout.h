#pragma once
// The geometry of a line of 3D text: one quad per character, in font texels, cut from the font's
// glyph image. x grows along the text; a glyph spans y = 0 (the top row of its cell) to y = its
// height (the bottom row). The quads' indices are 16-bit, so a text draws at most 16,383
// characters; an empty text draws one space.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/fonts3d/font_metrics.h"

namespace orv::geometry {

inline constexpr std::size_t kText3DCharacterLimit = 16383;

struct TextVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

struct TextGeometry {
    std::vector<TextVertex> vertices;      // 4 per character
    std::vector<std::uint16_t> triangles;  // 2 per character, 3 indices each
};

// Lays out `text` in the font: character i gets vertices 4i..4i+3 and triangles (4i, 4i+1, 4i+2)
// and (4i+2, 4i+1, 4i+3). The pen starts at 0 and moves by each character's width plus the
// kerning to the next character. Vertex k of a quad is at the pen (+ width when k is odd), y =
// height for k < 2 and 0 otherwise; its texture coordinates are the glyph's texel position in the
// image over the image size, moved half a texel back. A font of no cells per row lays its cells out
// one per row.
void LayoutText3D(const Font3DMetrics& font, std::string_view text, TextGeometry& out);

}  // namespace orv::geometry
