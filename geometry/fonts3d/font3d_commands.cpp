// The 3D font commands: the three creators, saving, and the metric block's setters and getters.
// Every value is stored as 16 bits; character codes and cells use their low byte.
#include <cstdint>

#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/fonts3d.h"
#include "geometry/fonts3d/font3d.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

// Shared entry of the metric commands. It goes straight from handle to font to metric block
// without a check of its own, so the handle must belong to a live 3D font; a handle of a plain GUI
// font has no such block. The reference points into the font and must not outlive it.
Font3DMetrics& M(std::uintptr_t font) { return *FromHandle<CQuonFont3D>(font)->metrics; }

}  // namespace

std::uintptr_t LoadFont2D(const char* face, std::int32_t size, std::int32_t style, std::int32_t colour) {
    // All three creators convert to the CQuonFont base before making the handle, so 3D fonts are
    // handed out as GUI fonts. A null from a failed creator stays null through the cast.
    return ToHandle(static_cast<gui::CQuonFont*>(
        RasteriseFont3D(text::TextOrEmpty(face), size, style, static_cast<std::uint32_t>(colour))));
}

std::uintptr_t LoadImageFont2D(const char* file, std::int32_t width, std::int32_t height) {
    return ToHandle(static_cast<gui::CQuonFont*>(LoadImageFont3D(text::TextOrEmpty(file), width, height)));
}

std::uintptr_t LoadFileFont2D(const char* file) {
    return ToHandle(static_cast<gui::CQuonFont*>(LoadFont3DFile(text::TextOrEmpty(file))));
}

void SaveFont2D(std::uintptr_t font, const char* file, std::int32_t flags) {
    // Only bit 0 of `flags` counts: 1 or 3 saves just the glyph image, 0 or 2 the whole font file.
    // The success result is dropped, so the program is not told about a failed save.
    SaveFont3DFile(*FromHandle<CQuonFont3D>(font), text::TextOrEmpty(file), (flags & 1) != 0);
}

// The font-wide values share one setter and one getter, and the Font3DScalar member selects the
// value. A setter and its getter must name the same member.
void SetFontWidth(std::uintptr_t font, std::int32_t v) { SetFont3DScalar(M(font), Font3DScalar::Width, v); }
std::int32_t GetFontWidth(std::uintptr_t font) { return GetFont3DScalar(M(font), Font3DScalar::Width); }
void SetFontHeight(std::uintptr_t font, std::int32_t v) { SetFont3DScalar(M(font), Font3DScalar::Height, v); }
std::int32_t GetFontHeight(std::uintptr_t font) { return GetFont3DScalar(M(font), Font3DScalar::Height); }
void SetFontOffsetX(std::uintptr_t font, std::int32_t v) { SetFont3DScalar(M(font), Font3DScalar::OffsetX, v); }
std::int32_t GetFontOffsetX(std::uintptr_t font) { return GetFont3DScalar(M(font), Font3DScalar::OffsetX); }
void SetFontOffsetY(std::uintptr_t font, std::int32_t v) { SetFont3DScalar(M(font), Font3DScalar::OffsetY, v); }
std::int32_t GetFontOffsetY(std::uintptr_t font) { return GetFont3DScalar(M(font), Font3DScalar::OffsetY); }
void SetFontTrimX(std::uintptr_t font, std::int32_t v) { SetFont3DScalar(M(font), Font3DScalar::TrimX, v); }
std::int32_t GetFontTrimX(std::uintptr_t font) { return GetFont3DScalar(M(font), Font3DScalar::TrimX); }
void SetFontTrimY(std::uintptr_t font, std::int32_t v) { SetFont3DScalar(M(font), Font3DScalar::TrimY, v); }
std::int32_t GetFontTrimY(std::uintptr_t font) { return GetFont3DScalar(M(font), Font3DScalar::TrimY); }

// One kerning value for the whole font, in contrast to SetFontAsciiKern, which works on a pair of
// characters.
void SetFontKern(std::uintptr_t font, std::int32_t v) { SetFont3DKern(M(font), v); }
std::int32_t GetFontKern(std::uintptr_t font) { return GetFont3DKern(M(font)); }
// Redirects a character code to another cell. In a font where code n sits in cell n, code 65 with
// cell 97 makes "A" use the glyph of "a". As only the low byte counts, code 321 addresses the same
// entry as 65.
void SetFontAsciiCell(std::uintptr_t font, std::int32_t code, std::int32_t cell) {
    SetFont3DAsciiCell(M(font), code, cell);
}
std::int32_t GetFontAsciiCell(std::uintptr_t font, std::int32_t code) { return GetFont3DAsciiCell(M(font), code); }
void SetFontAsciiKern(std::uintptr_t font, std::int32_t first, std::int32_t second, std::int32_t v) {
    SetFont3DAsciiKern(M(font), first, second, v);
}
std::int32_t GetFontAsciiKern(std::uintptr_t font, std::int32_t first, std::int32_t second) {
    return GetFont3DAsciiKern(M(font), first, second);
}

// The cell tables are addressed by cell, not by character code. After a remap with
// SetFontAsciiCell, pass the number GetFontAsciiCell returns; codes that share a cell also share
// its values.
void SetFontCellWidth(std::uintptr_t font, std::int32_t cell, std::int32_t v) {
    SetFont3DCellValue(M(font), Font3DCellTable::Width, cell, v);
}
std::int32_t GetFontCellWidth(std::uintptr_t font, std::int32_t cell) {
    return GetFont3DCellValue(M(font), Font3DCellTable::Width, cell);
}
void SetFontCellHeight(std::uintptr_t font, std::int32_t cell, std::int32_t v) {
    SetFont3DCellValue(M(font), Font3DCellTable::Height, cell, v);
}
std::int32_t GetFontCellHeight(std::uintptr_t font, std::int32_t cell) {
    return GetFont3DCellValue(M(font), Font3DCellTable::Height, cell);
}
// Offset of a single cell, held in a table apart from the font-wide value of SetFontOffsetX.
void SetFontCellOffsetX(std::uintptr_t font, std::int32_t cell, std::int32_t v) {
    SetFont3DCellValue(M(font), Font3DCellTable::OffsetX, cell, v);
}
std::int32_t GetFontCellOffsetX(std::uintptr_t font, std::int32_t cell) {
    return GetFont3DCellValue(M(font), Font3DCellTable::OffsetX, cell);
}
void SetFontCellOffsetY(std::uintptr_t font, std::int32_t cell, std::int32_t v) {
    SetFont3DCellValue(M(font), Font3DCellTable::OffsetY, cell, v);
}
std::int32_t GetFontCellOffsetY(std::uintptr_t font, std::int32_t cell) {
    return GetFont3DCellValue(M(font), Font3DCellTable::OffsetY, cell);
}

}  // namespace orv::cmd
