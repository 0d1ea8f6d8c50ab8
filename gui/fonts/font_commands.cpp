// The font commands: each forwards to the font list and text measuring.

#include "gen/commands/fonts.h"
#include "gui/fonts/font_list.h"
#include "gui/fonts/text_measure.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Turns a failed creation or copy into handle 0.
std::uintptr_t HandleOf(const CQuonFont* font) { return font != nullptr ? font->Handle() : 0; }

}  // namespace

std::uintptr_t LoadFont(const char* face, std::int32_t size, std::int32_t style, std::int32_t colour) {
    // Only the low 16 bits of the style survive the cast: 0x10001 arrives as 1.
    return HandleOf(MakeFontObject(face != nullptr ? face : "", size, static_cast<std::uint16_t>(style),
                                   static_cast<std::uint32_t>(colour)));
}

// A handle that is not in the font list comes back as null, so passing one clears the current
// font.
void SetFont(std::uintptr_t font) { SetCurrentFont(FontFromHandle(font)); }

std::uintptr_t CopyFont(std::uintptr_t font) { return HandleOf(CopyFontObject(FontFromHandle(font))); }

void KillFont(std::uintptr_t font) { KillFontObject(FontFromHandle(font)); }

std::int32_t GetTextWidth(const char* text, std::uintptr_t font) {
    const CQuonFont* found = FontFromHandle(font);
    // Handle 0 gets past this test and reaches the measuring as a null font, which keeps "no font
    // given" apart from "font no longer there".
    if (font != 0 && found == nullptr) return 0;  // a dead font measures nothing
    return GetTextWidthInFont(text, found);
}

std::int32_t GetTextHeight(const char* text, std::uintptr_t font) {
    const CQuonFont* found = FontFromHandle(font);
    if (font != 0 && found == nullptr) return 0;
    return GetTextHeightInFont(text, found);
}

}  // namespace orv::cmd
