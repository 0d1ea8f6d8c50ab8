#pragma once
// Fonts and text: logical fonts (LOGFONT) drawn and measured through FreeType with faces that
// fontconfig finds. Text is taken byte by byte as Latin-1; it is drawn at its top-left corner
// (x, y), anti-aliased in the text colour, over the background colour in OPAQUE mode.
#include "platform/gdi/gdi_types.h"

namespace orv::platform::win {

HFONT CreateFontIndirect(const LOGFONT* font);  // null for a null record
int GetObjectFont(HFONT font, LOGFONT* out);    // the record it was made from; 0 for a bad handle

BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
// With ETO_OPAQUE the rectangle is filled with the background colour first; with ETO_CLIPPED the
// text is cut to it. `dx` (may be null) gives each character's advance.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length, const int* dx);

// The width (sum of the advances) and height (ascent plus descent) of the text in the selected font.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// The advances (whole pixels) of the characters first..last (Latin-1, at most 255) in the selected
// font, into widths[0..last-first].
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);
// The kerning pairs of the selected font among the Latin-1 characters, from the face's kerning
// table (amounts rounded to whole pixels, pairs that round to 0 left out), first by first
// character then by second. With `pairs` null: how many there are; otherwise up to `count` are
// written and the number written is returned. 0 for a bad DC or a face without kerning.
DWORD GetKerningPairs(HDC dc, DWORD count, KERNINGPAIR* pairs);

}  // namespace orv::platform::win
