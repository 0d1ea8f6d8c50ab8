/*
 * Creates logical fonts and measures and draws Latin-1 text with FreeType glyphs blended into a
 * device context's surface. A font handle stores just its LOGFONT; the drawing and measuring calls
 * look up the selected font and ask FaceFor for a sized face when they run. Drawing funnels
 * through ExtTextOut, which paints backgrounds first and then hands the run to DrawGlyphs, because
 * antialiased glyphs mix with whatever is already underneath. Canvas records are looked up under
 * the canvas's recursive mutex, and the lock is held until the call returns, since references to
 * fonts and device contexts are used throughout.
 */
#include "platform/gdi/text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/gdi/internal/font_faces.h"
#include "platform/gdi/internal/font_library.h"
#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::DeviceContextRecord;
using internal::TheCanvas;

namespace {

const LOGFONT& SelectedFont(CanvasState& canvas, const DeviceContextRecord& dc) {
    internal::FontRecord* font = internal::FindFont(canvas, dc.state.font);
    if (font == nullptr) font = internal::FindFont(canvas, canvas.stockFont);
    return font->logFont;
}

// The advances of the Latin-1 characters in a face, each loaded at its first use: a run of any
// length loads each character once.
class Advances {
 public:
    // -2 marks a character not looked up yet, which keeps it apart from -1, a load that failed; a
    // failure is therefore remembered too and not retried. The face is held by reference and must
    // outlive this object.
    explicit Advances(const internal::SizedFace& face) : face_(face) {
        std::fill(std::begin(known_), std::end(known_), -2);
    }
    // The character's advance in whole pixels, or -1 when the face cannot load it.
    int Of(unsigned char c) {
        // A first lookup loads the character into the face's single glyph slot, replacing the
        // glyph there; a repeated lookup leaves the slot alone. Callers cannot rely on what the
        // slot holds afterwards.
        if (known_[c] == -2) {
            if (internal::Fonts()->FT_Load_Char(face_.face, c, FT_LOAD_DEFAULT) != 0) {
                known_[c] = -1;
            } else {
                // Emboldening widens the advance, so it has to come before the advance is read or
                // measured text would be narrower than drawn text.
                if (face_.emboldenGlyphs) internal::Fonts()->FT_GlyphSlot_Embolden(face_.face->glyph);
                // The advance is in 26.6 fixed point, 64 units to a pixel, and adding 32 rounds to
                // the nearest: 470 units (7.34 pixels) gives 502 >> 6 = 7, and 480 gives 8.
                known_[c] = static_cast<int>((face_.face->glyph->advance.x + 32) >> 6);
            }
        }
        return known_[c];
    }

 private:
    const internal::SizedFace& face_;
    int known_[256];
};

// With dx the caller's advances are summed and no glyph is loaded. Without it, a character that
// cannot be loaded counts as 0, not as the -1 marker. The sum is kept in 64 bits and clamped to
// the int range at the end.
int Width(const internal::SizedFace& face, const char* text, int length, const int* dx) {
    Advances advances(face);
    long long width = 0;
    for (int i = 0; i < length; ++i)
        width += dx != nullptr ? dx[i] : std::max(0, advances.Of(static_cast<unsigned char>(text[i])));
    return static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX));
}

// Mixes the three colour channels separately and leaves the top byte 0. Adding 127 before dividing
// rounds to the nearest, and coverage 0 or 255 returns exactly `under` or `over`. For a channel
// going from 100 to 200 at coverage 64: (100 * 191 + 200 * 64 + 127) / 255 = 125.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned coverage) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = under >> shift & 0xFF, b = over >> shift & 0xFF;
        out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return out;
}

// Where any glyph of the face can put ink, in pixels from its pen position on the baseline (y
// down): the face's bounding box with a margin for rounding and synthetic emboldening.
RECT InkReach(const internal::SizedFace& face) {
    // The face's box is in font units with y up, so yMax gives the top edge and yMin the bottom,
    // both negated. Minimums round down and maximums up so the box never shrinks. With 2048 units
    // per em at 16 pixels, a yMax of 1900 scales to 14.84, the top becomes -15, and the margin of
    // 3 makes it -18.
    const FT_Face f = face.face;
    const double perUnit = f->units_per_EM > 0 ? static_cast<double>(f->size->metrics.y_ppem) / f->units_per_EM : 1.0;
    const int margin = 2 + f->size->metrics.y_ppem / 16;
    return RECT{static_cast<LONG>(std::floor(f->bbox.xMin * perUnit)) - margin,
                static_cast<LONG>(std::floor(-f->bbox.yMax * perUnit)) - margin,
                static_cast<LONG>(std::ceil(f->bbox.xMax * perUnit)) + margin,
                static_cast<LONG>(std::ceil(-f->bbox.yMin * perUnit)) + margin};
}

// Draws the glyphs with their top-left corner at the surface point, inside `drawable`. Only glyphs
// whose ink can reach the drawable area are loaded and rendered; the others only move the pen (by
// an advance looked up once per character), so a run costs what it shows, not its length.
void DrawGlyphs(DeviceContextRecord& dc, const internal::RectList& drawable, const internal::SizedFace& face,
                const LOGFONT& font, POINT at, const char* text, int length, const int* dx) {
    const std::uint32_t colour = internal::PixelOf(dc.state.textColour);
    const long long baseline = static_cast<long long>(at.y) + face.ascent;
    const RECT reach = InkReach(face);
    RECT shown{0, 0, 0, 0};
    // The union starts empty and takes the first rectangle whole; stretching the initial zero
    // rectangle instead would pull the surface's origin into the bounds.
    for (const RECT& d : drawable)
        shown = shown.left >= shown.right ? d
                                          : RECT{std::min(shown.left, d.left), std::min(shown.top, d.top),
                                                 std::max(shown.right, d.right), std::max(shown.bottom, d.bottom)};
    // All glyphs share one baseline, so the vertical test is made once for the whole run.
    const bool rowShown =
        shown.left < shown.right && baseline + reach.bottom > shown.top && baseline + reach.top < shown.bottom;
    Advances advances(face);
    // The pen is 64-bit because a long run or large dx values can carry it past the int range; it
    // is narrowed only for glyphs near the shown area.
    long long penX = at.x;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (advances.Of(c) < 0) continue;  // a character the face cannot load is left out
        const long long advance = dx != nullptr ? dx[i] : advances.Of(c);
        const bool inkShown = rowShown && penX + reach.right > shown.left && penX + reach.left < shown.right;
        // The character is loaded again because its advance may have come from the table, leaving
        // another glyph in the slot. Emboldening must then precede rendering for the bitmap to
        // show it.
        if (inkShown && internal::Fonts()->FT_Load_Char(face.face, c, FT_LOAD_DEFAULT) == 0) {
            FT_GlyphSlot slot = face.face->glyph;
            if (face.emboldenGlyphs) internal::Fonts()->FT_GlyphSlot_Embolden(slot);
            if (internal::Fonts()->FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = slot->bitmap;
                const int left = static_cast<int>(penX) + slot->bitmap_left;
                // bitmap_top counts upwards from the baseline to the bitmap's first row, hence the
                // subtraction: baseline 20 and bitmap_top 12 put the first row at y = 8.
                const int top = static_cast<int>(baseline) - slot->bitmap_top;
                const RECT box{left, top, left + static_cast<int>(bitmap.width), top + static_cast<int>(bitmap.rows)};
                internal::ForEachPiece(drawable, box, [&](const RECT& piece) {
                    for (int y = piece.top; y < piece.bottom; ++y) {
                        // Rows are pitch bytes apart, which can be more than the bitmap's width,
                        // so the width cannot be used to step between them.
                        const unsigned char* coverage = bitmap.buffer + (y - box.top) * bitmap.pitch;
                        std::uint32_t* row = dc.surface->Row(y);
                        for (int x = piece.left; x < piece.right; ++x) {
                            const unsigned a = coverage[x - box.left];
                            if (a != 0) row[x] = Blend(row[x], colour, a);
                        }
                    }
                });
            }
        }
        // The pen moves even when the glyph was off the surface or failed to render, so later
        // glyphs keep their places.
        penX += advance;
    }
    // One pixel of line for each 14 of text height, and at least one: ascent 22 plus descent 6
    // gives 2.
    const int thickness = std::max(1, (face.ascent + face.descent) / 14);
    // The lines end where the pen did, held to a little past the surface.
    const LONG end = static_cast<LONG>(std::clamp<long long>(penX, -1, dc.surface ? dc.surface->width + 1 : 0));
    // Holding the baseline to 2^30 either way leaves room to add the offsets and thickness below
    // without overflowing int.
    const int line = static_cast<int>(std::clamp<long long>(baseline, -(1LL << 30), 1LL << 30));
    if (font.lfUnderline)
        internal::FillSolid(dc, drawable, RECT{at.x, line + 1, end, line + 1 + thickness}, dc.state.textColour);
    if (font.lfStrikeOut) {
        // The strike line starts a third of the ascent above the baseline: 5 rows up for an ascent
        // of 15.
        const int y = line - face.ascent / 3;
        internal::FillSolid(dc, drawable, RECT{at.x, y, end, y + thickness}, dc.state.textColour);
    }
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (font == nullptr) return nullptr;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    auto record = std::make_unique<internal::FontRecord>();
    record->logFont = *font;
    // The caller's face name may fill the array without a terminator; ending it here lets later
    // readers treat it as a C string.
    record->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return reinterpret_cast<HFONT>(internal::AddObject(canvas, std::move(record)));
}

int GetObjectFont(HFONT font, LOGFONT* out) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    internal::FontRecord* record = internal::FindFont(canvas, font);
    if (record == nullptr || out == nullptr) return 0;
    *out = record->logFont;
    return sizeof(LOGFONT);
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                const int* dx) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    // Null text is accepted with length 0, which allows a call that only fills the rectangle.
    if (dc == nullptr || (text == nullptr && length > 0)) return 0;
    internal::RectList drawable = internal::DrawableRects(*dc);
    RECT clipBox{};
    if (rect != nullptr) {
        const POINT a = internal::ToSurface(*dc, internal::ToDevice(dc->state, rect->left, rect->top));
        const POINT b = internal::ToSurface(*dc, internal::ToDevice(dc->state, rect->right, rect->bottom));
        clipBox = RECT{a.x, a.y, b.x, b.y};
        if (options & ETO_OPAQUE) internal::FillSolid(*dc, drawable, clipBox, dc->state.bkColour);
        // Narrowing `drawable` itself makes the clip apply to the text background, the glyphs and
        // the lines alike.
        if (options & ETO_CLIPPED) drawable = internal::CombineRects(drawable, {clipBox}, internal::SetOperation::kAnd);
    }
    // Returning before the font is looked up lets a rectangle-only call succeed even when no face
    // can be found.
    if (length == 0) return 1;
    const LOGFONT& font = SelectedFont(canvas, *dc);
    const internal::SizedFace face = internal::FaceFor(font);
    if (face.face == nullptr) return 0;
    const POINT at = internal::ToSurface(*dc, internal::ToDevice(dc->state, x, y));
    // The cap of 1048576 characters also keeps the unsigned length within int.
    const int count = static_cast<int>(std::min<UINT>(length, 1u << 20));
    // OPAQUE mode paints the text's own cell, from its top-left corner across its width and down
    // ascent plus descent. At (10, 5) with width 40, ascent 12 and descent 3 that is (10, 5) to
    // (50, 20). ETO_OPAQUE replaces this fill with the caller's rectangle.
    if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE))
        internal::FillSolid(*dc, drawable,
                            RECT{at.x, at.y, HeldCoordinate(std::int64_t{at.x} + Width(face, text, count, dx)),
                                 HeldCoordinate(std::int64_t{at.y} + face.ascent + face.descent)},
                            dc->state.bkColour);
    DrawGlyphs(*dc, drawable, face, font, at, text, count, dx);
    return 1;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
    // A negative length would turn into a huge unsigned one in the cast below.
    if (length < 0) return 0;
    return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

// An empty text succeeds with width 0 and the font's full height.
BOOL GetTextExtentPoint32(HDC handle, const char* text, int length, SIZE* size) {
    if (size == nullptr || length < 0 || (text == nullptr && length > 0)) return 0;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    if (dc == nullptr) return 0;
    const internal::SizedFace face = internal::FaceFor(SelectedFont(canvas, *dc));
    if (face.face == nullptr) return 0;
    *size = SIZE{Width(face, text, length, nullptr), face.ascent + face.descent};
    return 1;
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    if (metrics == nullptr) return 0;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    if (dc == nullptr) return 0;
    const LOGFONT& font = SelectedFont(canvas, *dc);
    const internal::SizedFace face = internal::FaceFor(font);
    if (face.face == nullptr) return 0;
    // The values are gathered in a zeroed local and copied out at the end, so fields not set here
    // read as 0 and a failed call leaves the caller's record untouched.
    TEXTMETRIC m{};
    m.tmAscent = face.ascent;
    m.tmDescent = face.descent;
    m.tmHeight = face.ascent + face.descent;
    // The part of the height beyond the em size: ascent 15 plus descent 4 at 16 pixels per em
    // gives 3. It is held at 0 when the em is taller.
    m.tmInternalLeading =
        std::max(0L, static_cast<long>(m.tmHeight - static_cast<LONG>(face.face->size->metrics.y_ppem)));
    m.tmAveCharWidth = internal::AdvanceOf(face, 'x');
    m.tmMaxCharWidth = static_cast<LONG>((face.face->size->metrics.max_advance + 32) >> 6);
    // Weight, italic, underline and strikeout repeat what the LOGFONT asked for, not what the face
    // found for it provides.
    m.tmWeight = font.lfWeight;
    m.tmItalic = font.lfItalic;
    m.tmUnderlined = font.lfUnderline;
    m.tmStruckOut = font.lfStrikeOut;
    *metrics = m;
    return 1;
}

BOOL GetCharWidth(HDC handle, UINT first, UINT last, int* widths) {
    // The limit of 255 keeps the cast to unsigned char exact. The caller's array needs last -
    // first + 1 entries: 65 to 67 fills widths[0] to widths[2].
    if (widths == nullptr || first > last || last > 255) return 0;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    if (dc == nullptr) return 0;
    const internal::SizedFace face = internal::FaceFor(SelectedFont(canvas, *dc));
    if (face.face == nullptr) return 0;
    for (UINT c = first; c <= last; ++c) widths[c - first] = internal::AdvanceOf(face, static_cast<unsigned char>(c));
    return 1;
}

DWORD GetKerningPairs(HDC handle, DWORD count, KERNINGPAIR* pairs) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    if (dc == nullptr) return 0;
    const internal::SizedFace face = internal::FaceFor(SelectedFont(canvas, *dc));
    if (face.face == nullptr || !FT_HAS_KERNING(face.face)) return 0;
    FT_UInt glyphs[256];
    // Glyph indices are looked up once here, not again for each of the 65536 pairs. Index 0 means
    // the face has no glyph for the character, and such characters are skipped below.
    for (int c = 0; c < 256; ++c) glyphs[c] = internal::Fonts()->FT_Get_Char_Index(face.face, static_cast<FT_ULong>(c));
    DWORD found = 0;
    for (int first = 0; first < 256; ++first) {
        if (glyphs[first] == 0) continue;
        for (int second = 0; second < 256; ++second) {
            if (glyphs[second] == 0) continue;
            FT_Vector delta{};
            if (internal::Fonts()->FT_Get_Kerning(face.face, glyphs[first], glyphs[second], FT_KERNING_DEFAULT,
                                                  &delta) != 0)
                continue;
            // A kerning of -40 units becomes -8 >> 6 = -1 and is kept, while -32 becomes 0 and is
            // dropped.
            const int amount = static_cast<int>((delta.x + 32) >> 6);  // 26.6 to whole pixels
            if (amount == 0) continue;
            if (pairs != nullptr) {
                // The check comes before the write, so no more than `count` entries are touched
                // and a short array receives the first pairs in order. When counting with null
                // `pairs`, `count` is ignored.
                if (found == count) return found;
                pairs[found] = KERNINGPAIR{static_cast<WORD>(first), static_cast<WORD>(second), amount};
            }
            ++found;
        }
    }
    return found;
}

}  // namespace orv::platform::win
