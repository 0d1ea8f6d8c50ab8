/*
 * Keeps a 3D font's metrics and answers layout questions from them. Setters cut values to 16 bits,
 * and a change to a font-wide size, offset or trim also refreshes the pitches and cells per row
 * derived from it. Lookups go from character code to cell, then to that cell's table entries, with
 * zero standing for the font-wide default; text width and height are built on these lookups.
 * Encoding and decoding walk the fields in one shared order, which is the stored format.
 */
#include "geometry/fonts3d/font_metrics.h"

#include <algorithm>

namespace orv::geometry {
namespace {

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Takes the pointer by reference and moves it on two bytes, so successive reads walk through the
// block without separate offsets.
std::uint16_t Get16(const unsigned char*& p) {
    std::uint16_t v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return v;
}

template <typename T, std::size_t N>
void PutTable(std::string& out, const std::array<T, N>& table) {
    for (T v : table) Put16(out, static_cast<std::uint16_t>(v));
}

template <typename T, std::size_t N>
void GetTable(const unsigned char*& p, std::array<T, N>& table) {
    for (T& v : table) v = static_cast<T>(Get16(p));
}

// The last enumerator leaves the switch and is served by the final return, so every path yields a
// valid reference. A new enumerator without its own case would silently address trimY.
std::uint16_t& ScalarField(Font3DMetrics& m, Font3DScalar which) {
    switch (which) {
        case Font3DScalar::Width:
            return m.fontWidth;
        case Font3DScalar::Height:
            return m.fontHeight;
        case Font3DScalar::OffsetX:
            return m.offsetX;
        case Font3DScalar::OffsetY:
            return m.offsetY;
        case Font3DScalar::TrimX:
            return m.trimX;
        case Font3DScalar::TrimY:
            break;
    }
    return m.trimY;
}

std::array<std::uint16_t, 256>& CellTable(Font3DMetrics& m, Font3DCellTable table) {
    switch (table) {
        case Font3DCellTable::Width:
            return m.cellWidth;
        case Font3DCellTable::Height:
            return m.cellHeight;
        case Font3DCellTable::OffsetX:
            return m.cellOffsetX;
        case Font3DCellTable::OffsetY:
            break;
    }
    return m.cellOffsetY;
}

// Masking keeps the index within 0 to 65535 for any input, negative ones included: -1 counts as
// code 255. The pair 65, 86 gives 65 * 256 + 86 = 16726.
std::size_t KernIndex(std::int32_t first, std::int32_t second) {
    return static_cast<std::size_t>((first & 0xFF) * 256 + (second & 0xFF));
}

}  // namespace

void ResetFont3DMetrics(Font3DMetrics& m) {
    m = Font3DMetrics{};
    for (std::size_t code = 0; code < m.cellMap.size(); ++code) m.cellMap[code] = static_cast<std::uint16_t>(code);
}

// The sums are cut to 16 bits before the zero test, so a sum of 65536 counts as pitch 0 and is not
// divided by. With width 20, trim 2, offset 0 and a 256-texel texture, the pitch is 22 and a row
// holds 11 cells.
void RecomputeFont3DDerived(Font3DMetrics& m) {
    m.cellPitchX = static_cast<std::uint16_t>(m.fontWidth + m.trimX + m.offsetX);
    m.cellPitchY = static_cast<std::uint16_t>(m.fontHeight + m.trimY + m.offsetY);
    m.cellsPerRow = m.cellPitchX == 0 ? 0 : static_cast<std::uint16_t>(m.textureWidth / m.cellPitchX);
}

std::uint16_t Font3DLayoutCellsPerRow(const Font3DMetrics& m) { return m.cellsPerRow == 0 ? 1 : m.cellsPerRow; }

// The order here is the file format and must match DecodeFont3DMetrics. Five tables of 512 bytes,
// eleven 16-bit fields, the default kerning and 131072 bytes of pair kerning add up to 133656; a
// new field would change that size.
void EncodeFont3DMetrics(const Font3DMetrics& m, std::string& out) {
    out.reserve(out.size() + kFont3DMetricBlockSize);
    PutTable(out, m.cellMap);
    PutTable(out, m.cellOffsetX);
    PutTable(out, m.cellOffsetY);
    PutTable(out, m.cellWidth);
    PutTable(out, m.cellHeight);
    for (std::uint16_t v : {m.cellPitchX, m.cellPitchY, m.offsetX, m.offsetY, m.fontWidth, m.fontHeight, m.trimX,
                            m.trimY, m.cellsPerRow, m.textureWidth, m.textureHeight})
        Put16(out, v);
    Put16(out, static_cast<std::uint16_t>(m.defaultKern));
    PutTable(out, m.kerning);
}

void DecodeFont3DMetrics(const unsigned char* block, Font3DMetrics& m) {
    const unsigned char* p = block;
    GetTable(p, m.cellMap);
    GetTable(p, m.cellOffsetX);
    GetTable(p, m.cellOffsetY);
    GetTable(p, m.cellWidth);
    GetTable(p, m.cellHeight);
    // Same order as in EncodeFont3DMetrics. The derived fields are read as stored, since skipping
    // them would misalign everything that follows; a caller that wants them consistent runs
    // RecomputeFont3DDerived afterwards.
    for (std::uint16_t* field : {&m.cellPitchX, &m.cellPitchY, &m.offsetX, &m.offsetY, &m.fontWidth, &m.fontHeight,
                                 &m.trimX, &m.trimY, &m.cellsPerRow, &m.textureWidth, &m.textureHeight})
        *field = Get16(p);
    m.defaultKern = static_cast<std::int16_t>(Get16(p));
    GetTable(p, m.kerning);
}

Font3DCellBox Font3DCellOf(const Font3DMetrics& m, unsigned char code) {
    // The cell map may name any 16-bit cell; the per-cell tables hold 256 entries.
    const std::uint16_t cell = m.cellMap[code];
    // Cell 300, for example, uses table entry 44, while the returned box still reports cell 300.
    const std::size_t at = cell & 0xFF;
    // Because 0 selects the font-wide value, a cell cannot ask for a true zero width or offset
    // while the font's own value is nonzero.
    auto pick = [](std::uint16_t own, std::uint16_t fallback) { return own != 0 ? own : fallback; };
    return {cell, pick(m.cellOffsetX[at], m.offsetX), pick(m.cellOffsetY[at], m.offsetY),
            pick(m.cellWidth[at], m.fontWidth), pick(m.cellHeight[at], m.fontHeight)};
}

// A zero entry means "not set", so a single pair cannot switch off a nonzero default: with default
// -1, an entry of 0 still gives -1.
std::int32_t Font3DKerning(const Font3DMetrics& m, unsigned char first, unsigned char second) {
    const std::int16_t k = m.kerning[KernIndex(first, second)];
    return k != 0 ? k : m.defaultKern;
}

// Kerning is added from the second character on, using the pair it forms with the one before.
// Widths 12 and 11 with a pair kerning of -2 give 12 + 11 - 2 = 21. Empty text gives 0.
std::int32_t GetFont3DTextWidth(const Font3DMetrics& m, std::string_view text) {
    std::int32_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        width += Font3DCellOf(m, code).width;
        if (i > 0) width += Font3DKerning(m, static_cast<unsigned char>(text[i - 1]), code);
    }
    return width;
}

std::int32_t GetFont3DTextHeight(const Font3DMetrics& m, std::string_view text) {
    std::int32_t height = 0;
    for (char c : text) height = std::max<std::int32_t>(height, Font3DCellOf(m, static_cast<unsigned char>(c)).height);
    return height;
}

// Values keep their low 16 bits, so -1 is stored as 65535. The recompute must follow the store, or
// the pitches would describe the previous value.
void SetFont3DScalar(Font3DMetrics& m, Font3DScalar which, std::int32_t value) {
    ScalarField(m, which) = static_cast<std::uint16_t>(value);
    RecomputeFont3DDerived(m);
}

std::int32_t GetFont3DScalar(const Font3DMetrics& m, Font3DScalar which) {
    // The cast lets getter and setter share one field selector; the reference is only read here,
    // so the const object is not modified.
    return ScalarField(const_cast<Font3DMetrics&>(m), which);
}

// No recompute is needed, as the derived fields depend on the font-wide values and not on these
// tables.
void SetFont3DCellValue(Font3DMetrics& m, Font3DCellTable table, std::int32_t cell, std::int32_t value) {
    CellTable(m, table)[static_cast<std::size_t>(cell & 0xFF)] = static_cast<std::uint16_t>(value);
}

std::int32_t GetFont3DCellValue(const Font3DMetrics& m, Font3DCellTable table, std::int32_t cell) {
    return CellTable(const_cast<Font3DMetrics&>(m), table)[static_cast<std::size_t>(cell & 0xFF)];
}

void SetFont3DKern(Font3DMetrics& m, std::int32_t value) { m.defaultKern = static_cast<std::int16_t>(value); }
std::int32_t GetFont3DKern(const Font3DMetrics& m) { return m.defaultKern; }

// The cell is cut to its low byte too, so this setter stores cells 0 to 255, although a decoded
// block may hold larger ones.
void SetFont3DAsciiCell(Font3DMetrics& m, std::int32_t code, std::int32_t cell) {
    m.cellMap[static_cast<std::size_t>(code & 0xFF)] = static_cast<std::uint16_t>(cell & 0xFF);
}
std::int32_t GetFont3DAsciiCell(const Font3DMetrics& m, std::int32_t code) {
    return m.cellMap[static_cast<std::size_t>(code & 0xFF)];
}

void SetFont3DAsciiKern(Font3DMetrics& m, std::int32_t first, std::int32_t second, std::int32_t value) {
    m.kerning[KernIndex(first, second)] = static_cast<std::int16_t>(value);
}
std::int32_t GetFont3DAsciiKern(const Font3DMetrics& m, std::int32_t first, std::int32_t second) {
    return m.kerning[KernIndex(first, second)];
}

}  // namespace orv::geometry
