#pragma once
// The metric block of a 3D font: which cell of the glyph image each character code uses, the
// per-cell offsets and sizes, the font-wide defaults, the layout of the cells in the image and the
// kerning table. The block is stored in font files as 133,656 bytes of 16-bit little-endian values,
// written and read field by field (never as the in-memory struct).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::geometry {

inline constexpr std::size_t kFont3DMetricBlockSize = 133656;

struct Font3DMetrics {
    std::array<std::uint16_t, 256> cellMap{};      // character code -> cell
    std::array<std::uint16_t, 256> cellOffsetX{};  // per cell; 0 = font offset x
    std::array<std::uint16_t, 256> cellOffsetY{};  // per cell; 0 = font offset y
    std::array<std::uint16_t, 256> cellWidth{};    // per cell; glyph width and advance, 0 = font width
    std::array<std::uint16_t, 256> cellHeight{};   // per cell; 0 = font height
    std::uint16_t cellPitchX = 0;                  // derived: font width + trim x + offset x
    std::uint16_t cellPitchY = 0;                  // derived: font height + trim y + offset y
    std::uint16_t offsetX = 0;
    std::uint16_t offsetY = 0;
    std::uint16_t fontWidth = 0;
    std::uint16_t fontHeight = 0;
    std::uint16_t trimX = 0;
    std::uint16_t trimY = 0;
    std::uint16_t cellsPerRow = 0;  // derived: texture width / cell pitch x, 0 when the pitch is 0
    std::uint16_t textureWidth = 0;
    std::uint16_t textureHeight = 0;
    std::int16_t defaultKern = 0;
    std::array<std::int16_t, 65536> kerning{};  // entry first * 256 + second
};

// A new font's block: every code maps to the cell of its own number, everything else 0.
void ResetFont3DMetrics(Font3DMetrics& m);

// Recomputes the pitches and cells per row from the stored values (16-bit unsigned arithmetic). A
// cell pitch x of 0 leaves cells per row 0.
void RecomputeFont3DDerived(Font3DMetrics& m);

// Cells per row as layout uses it: a font whose cells per row is 0 lays out one cell per row.
std::uint16_t Font3DLayoutCellsPerRow(const Font3DMetrics& m);

// Appends the block's 133,656 bytes to `out`.
void EncodeFont3DMetrics(const Font3DMetrics& m, std::string& out);
// Reads the block from `kFont3DMetricBlockSize` bytes at `block`.
void DecodeFont3DMetrics(const unsigned char* block, Font3DMetrics& m);

// The per-cell values of a character's cell with the font defaults put in where a table holds 0.
struct Font3DCellBox {
    std::uint16_t cell, offsetX, offsetY, width, height;
};
Font3DCellBox Font3DCellOf(const Font3DMetrics& m, unsigned char code);
// The kerning between two characters: the table entry, or the default kerning where it is 0.
std::int32_t Font3DKerning(const Font3DMetrics& m, unsigned char first, unsigned char second);

// The width of a text: the sum of its characters' widths plus the kerning between neighbours.
std::int32_t GetFont3DTextWidth(const Font3DMetrics& m, std::string_view text);
// The largest height among the text's characters; 0 for an empty text.
std::int32_t GetFont3DTextHeight(const Font3DMetrics& m, std::string_view text);

// The metric commands' cores. Every value is stored as 16 bits; character codes and cells use
// their low byte; the scalar setters recompute the derived fields. Getters of unsigned fields give
// the value zero-extended, the kernings sign-extended.
enum class Font3DScalar { Width, Height, OffsetX, OffsetY, TrimX, TrimY };
void SetFont3DScalar(Font3DMetrics& m, Font3DScalar which, std::int32_t value);
std::int32_t GetFont3DScalar(const Font3DMetrics& m, Font3DScalar which);

enum class Font3DCellTable { Width, Height, OffsetX, OffsetY };
void SetFont3DCellValue(Font3DMetrics& m, Font3DCellTable table, std::int32_t cell, std::int32_t value);
std::int32_t GetFont3DCellValue(const Font3DMetrics& m, Font3DCellTable table, std::int32_t cell);

void SetFont3DKern(Font3DMetrics& m, std::int32_t value);
std::int32_t GetFont3DKern(const Font3DMetrics& m);
void SetFont3DAsciiCell(Font3DMetrics& m, std::int32_t code, std::int32_t cell);
std::int32_t GetFont3DAsciiCell(const Font3DMetrics& m, std::int32_t code);
void SetFont3DAsciiKern(Font3DMetrics& m, std::int32_t first, std::int32_t second, std::int32_t value);
std::int32_t GetFont3DAsciiKern(const Font3DMetrics& m, std::int32_t first, std::int32_t second);

}  // namespace orv::geometry
