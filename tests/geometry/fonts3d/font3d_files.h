#pragma once
// Font files made for the font file reader's tests and fuzz seeds: a small font whose metric block
// has a value in every part, written with the reader's own writer around a glyph image the test
// draws (a grid of cells, white with the glyphs in the alpha).
#include <cstdint>
#include <string>

#include "geometry/fonts3d/font_file.h"
#include "tests/support/builders/image_files.h"

namespace orv::test {

// A glyph image of `columns` x `rows` cells of `pitch` texels: each cell holds a filled square
// whose size grows with the cell number, drawn as opaque white on transparent.
inline std::string GlyphGridPng(int columns, int rows, int pitch) {
    Picture picture{columns * pitch, rows * pitch, {}};
    picture.argb.assign(static_cast<std::size_t>(picture.width * picture.height), 0x00FFFFFFu);
    for (int cell = 0; cell < columns * rows; ++cell) {
        const int size = 1 + cell % (pitch - 1);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int px = (cell % columns) * pitch + x, py = (cell / columns) * pitch + y;
                picture.argb[static_cast<std::size_t>(py * picture.width + px)] = 0xFFFFFFFFu;
            }
    }
    return PngFile(picture);
}

// The fields of a font laid out over GlyphGridPng(8, 8, 16): cells of 14 x 14 texels, a few cells
// and codes remapped, kerned and resized.
inline geometry::Font3DFileFields SampleFont3DFields() {
    geometry::Font3DFileFields fields;
    fields.imageType = "png";
    fields.face = "Liberation Sans";
    fields.pointSize = 12;
    fields.style = 1;
    fields.colour = 0x00FF8040;
    geometry::Font3DMetrics& m = *fields.metrics;
    geometry::ResetFont3DMetrics(m);
    m.textureWidth = m.textureHeight = 128;
    m.fontWidth = m.fontHeight = 14;
    m.trimX = m.trimY = 2;
    geometry::RecomputeFont3DDerived(m);
    geometry::SetFont3DAsciiCell(m, 'A', 3);
    geometry::SetFont3DCellValue(m, geometry::Font3DCellTable::Width, 3, 9);
    geometry::SetFont3DCellValue(m, geometry::Font3DCellTable::OffsetY, 5, 1);
    geometry::SetFont3DAsciiKern(m, 'A', 'V', -3);
    geometry::SetFont3DKern(m, 1);
    return fields;
}

inline std::string SampleFont3DFile() {
    return geometry::WriteFont3DFileBytes(SampleFont3DFields(), GlyphGridPng(8, 8, 16));
}

}  // namespace orv::test
