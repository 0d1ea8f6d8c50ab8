/*
 * Keeps a window's title in the system caption, in titleText, or in both, depending on the skin
 * and the title font. TitleFromCaption holds the reading rule, and the setters keep the matching
 * place filled.
 */
#include "gui/windows/look/window_title.h"

#include "gui/fonts/quon_font.h"
#include "gui/windows/objects/quon_wnd.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/windows/window_text.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

bool SkinOn(const CQuonWnd& window) { return (window.moreFlags & kWindowSkinOn) != 0; }

}  // namespace

void SetWindowTitle(CQuonWnd& window, const char* text) {
    if (text == nullptr) text = "";
    if (SkinOn(window)) {
        // The kept text stays as it was; SetWindowIsXP refreshes it from the caption when the skin
        // goes off with a title font set.
        win::SetWindowText(window.GetSafeHwnd(), text);
        return;
    }
    if (window.titleFont == nullptr) win::SetWindowText(window.GetSafeHwnd(), text);
    window.titleText = text;
}

bool TitleFromCaption(const CQuonWnd& window) { return SkinOn(window) || window.titleFont == nullptr; }

std::optional<std::string> GetWindowTitleText(const CQuonWnd& window) {
    if (!TitleFromCaption(window)) return window.titleText;
    char caption[kTitleReadLimit + 1] = {};
    // The size passed counts the terminator, so 254 bytes bring at most 253 characters.
    const int length = win::GetWindowText(window.GetSafeHwnd(), caption, kTitleReadLimit + 1);
    if (length <= 0) return std::nullopt;
    return std::string(caption, static_cast<std::size_t>(length));
}

void SetWindowTitleFont(CQuonWnd& window, CQuonFont* font) {
    // The new use first: the old font may be this one, and the last release of a killed font frees it.
    if (font != nullptr) font->AddRef();
    if (window.titleFont != nullptr) CQuonFont::ReleaseRef(window.titleFont);
    window.titleFont = font;
    if (!SkinOn(window)) win::SetWindowText(window.GetSafeHwnd(), font != nullptr ? "" : window.titleText.c_str());
    win::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

void SetWindowName(CQuonWnd& window, const char* text) {
    const std::string given = text != nullptr ? text : "";
    // A shorter name passes whole, as substr stops at the end of the text; null has become an
    // empty name.
    window.name = given.substr(0, kWindowNameLimit);
}

}  // namespace orv::gui
