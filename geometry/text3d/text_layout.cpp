/*
 * Turns a string into indexed quads cut from a glyph image. One pass carries a whole-number pen
 * along the text; for each character it looks up the cell, writes six indices and derives four
 * corners from the corner number. Both output arrays are sized beforehand, so each character
 * writes straight into its own slots.
 */
#include "geometry/text3d/text_layout.h"

#include <algorithm>

namespace orv::geometry {

void LayoutText3D(const Font3DMetrics& font, std::string_view text, TextGeometry& out) {
    if (text.empty()) text = " ";
    // At the limit the last quad starts at vertex 4 * 16382 = 65528 and ends at 65531, which still
    // fits a 16-bit index.
    const std::size_t n = std::min(text.size(), kText3DCharacterLimit);
    out.vertices.assign(4 * n, TextVertex{});
    out.triangles.assign(6 * n, 0);
    const std::uint32_t perRow = Font3DLayoutCellsPerRow(font);
    const float width = font.textureWidth, height = font.textureHeight;
    std::int32_t pen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Without the cast, codes above 127 would be negative where char is signed.
        const auto code = static_cast<unsigned char>(text[i]);
        if (i > 0) {
            const auto previous = static_cast<unsigned char>(text[i - 1]);
            pen += Font3DCellOf(font, previous).width + Font3DKerning(font, previous, code);
        }
        const Font3DCellBox cell = Font3DCellOf(font, code);
        // Remainder and quotient pick column and row: with 16 cells per row, cell 18 is in column
        // 2 of row 1.
        const float tx = static_cast<float>((cell.cell % perRow) * font.cellPitchX + cell.offsetX);
        const float ty = static_cast<float>((cell.cell / perRow) * font.cellPitchY + cell.offsetY);
        const auto v = static_cast<std::uint16_t>(4 * i);
        const std::uint16_t quad[6] = {v,
                                       static_cast<std::uint16_t>(v + 1),
                                       static_cast<std::uint16_t>(v + 2),
                                       static_cast<std::uint16_t>(v + 2),
                                       static_cast<std::uint16_t>(v + 1),
                                       static_cast<std::uint16_t>(v + 3)};
        std::copy(std::begin(quad), std::end(quad), out.triangles.begin() + static_cast<std::ptrdiff_t>(6 * i));
        for (int k = 0; k < 4; ++k) {
            TextVertex& vertex = out.vertices[4 * i + static_cast<std::size_t>(k)];
            const bool right = (k & 1) != 0, low = k < 2;
            vertex.x = static_cast<float>(pen + (right ? cell.width : 0));
            vertex.y = low ? static_cast<float>(cell.height) : 0.0f;
            // With tx 32 in an image 256 wide, the left edge gets 31.5 / 256.
            vertex.u = (tx + (right ? cell.width : 0)) / width - 0.5f / width;
            vertex.v = (ty + (low ? cell.height : 0)) / height - 0.5f / height;
        }
    }
}

}  // namespace orv::geometry
