/*
 * Answers a text's width or height by first settling on a font, then turning away empty input, and
 * then asking either the 3D port or the system, which measures in a temporary screen-compatible
 * device context.
 */
#include "gui/fonts/text_measure.h"

#include <cstring>

#include "gui/fonts/font_list.h"
#include "gui/fonts/font_ports.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/text.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

win::SIZE Extent(const char* text, const CQuonFont& font) {
    win::SIZE size{0, 0};
    win::HDC screen = win::CreateCompatibleDC(nullptr);
    win::HGDIOBJ old = win::SelectObject(screen, font.systemFont);
    // When the font cannot be selected, nothing is measured and the size stays 0 by 0.
    if (old != nullptr) {
        win::GetTextExtentPoint32(screen, text, static_cast<int>(std::strlen(text)), &size);
        // The old font goes back before the context is deleted, so the measured font is not left
        // selected in it.
        win::SelectObject(screen, old);
    }
    win::DeleteDC(screen);
    return size;
}

const CQuonFont* FontOrDefault(const CQuonFont* font) { return font != nullptr ? font : GetDefaultFont(); }

}  // namespace

std::int32_t GetTextWidthInFont(const char* text, const CQuonFont* font) {
    font = FontOrDefault(font);
    if (text == nullptr || text[0] == '\0' || font == nullptr) return 0;
    if (font->glyphTable != nullptr) return GetFontPorts().font3DTextWidth(*font, text);
    return Extent(text, *font).cx;
}

std::int32_t GetTextHeightInFont(const char* text, const CQuonFont* font) {
    font = FontOrDefault(font);
    if (text == nullptr || text[0] == '\0' || font == nullptr) return 0;
    if (font->glyphTable != nullptr) return GetFontPorts().font3DTextHeight(*font, text);
    return Extent(text, *font).cy;
}

}  // namespace orv::gui
