/*
 * Ties each font object to the engine-wide list for its whole life and to at most one system font
 * at a time. Construction links it without a system font, CreatePointFont makes or replaces that
 * font, and destruction undoes both.
 */
#include "gui/fonts/quon_font.h"

#include <algorithm>
#include <cstring>

#include "gui/fonts/font_list_internal.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

CQuonFont::CQuonFont() { AppendListNode(internal::FontList(), fontListNode, this); }

CQuonFont::CQuonFont(host::HandleType tag) : header(tag, this) {
    AppendListNode(internal::FontList(), fontListNode, this);
}

CQuonFont::~CQuonFont() {
    header.Release();
    internal::ForgetFontSettings(this);
    UnlinkListNode(internal::FontList(), &fontListNode, false);
    if (systemFont != nullptr) win::DeleteObject(systemFont);
}

bool CQuonFont::CreatePointFont(const std::string& face, std::int32_t pointSize, std::uint16_t fontStyle,
                                std::uint32_t fontColour) {
    win::LOGFONT lf{};
    // The structure starts zeroed, so a face cut at 30 bytes still ends in a null.
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), kFaceNameLimit));
    const std::int64_t tenths = static_cast<std::int64_t>(pointSize) * 10;
    lf.lfWeight = (fontStyle & kFontBold) ? win::FW_BOLD : win::FW_NORMAL;
    lf.lfItalic = (fontStyle & kFontItalic) ? 1 : 0;
    lf.lfUnderline = (fontStyle & kFontUnderline) ? 1 : 0;
    lf.lfStrikeOut = (fontStyle & kFontStrikeOut) ? 1 : 0;
    name = face;
    size = pointSize;
    style = fontStyle;
    colour = fontColour;
    // A point font: tenths of a point to pixels of character height on the screen.
    win::HDC screen = win::CreateCompatibleDC(nullptr);
    const int pixelsPerInch = win::GetDeviceCaps(screen, win::LOGPIXELSY);
    win::DeleteDC(screen);
    // 720 is 72 points per inch times ten, and 360 rounds to the nearest pixel: 12 points at 96
    // pixels per inch give (11520 + 360) / 720 = 16.
    const std::int64_t pixels = (tenths * pixelsPerInch + 360) / 720;
    if (pixels <= 0 || pixels > 0x7FFFFFFF) return false;
    // A negative height asks for character height; a positive one would mean the cell height.
    lf.lfHeight = -static_cast<win::LONG>(pixels);
    if (systemFont != nullptr) win::DeleteObject(systemFont);
    systemFont = win::CreateFontIndirect(&lf);
    return systemFont != nullptr;
}

void CQuonFont::ReleaseRef(CQuonFont* font) {
    if (font == nullptr) return;
    --font->useCount;
    // A count of zero alone does not destroy a font; the kill-pending bit must be set too.
    if (font->useCount <= 0 && (font->style & kFontKillPending)) delete font;
}

}  // namespace orv::gui
