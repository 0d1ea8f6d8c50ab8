/*
 * Splits a menu entry's raw text into visible label, mnemonic and shortcut, and paints the label.
 * Parsing records the mnemonic's index in the stripped text, so drawing can measure up to it
 * directly. Drawing leaves the shortcut to its caller.
 */
#include "platform/win/menus/menu_labels.h"

#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::platform::win {

MenuLabel ParseMenuLabel(const std::string& text) {
    MenuLabel label;
    const std::size_t tab = text.find('\t');
    // Without a tab, npos makes this the whole text.
    const std::string shown = text.substr(0, tab);
    if (tab != std::string::npos) label.shortcut = text.substr(tab + 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A trailing "&" has nothing to mark and stays as text.
        if (shown[i] != '&' || i + 1 >= shown.size()) {
            label.text += shown[i];
            continue;
        }
        ++i;  // the mark goes; "&&" leaves one "&"
        // Only the first mark counts: "Save && E&xit" gives "Save & Exit", underline 8, mnemonic
        // 'x'.
        if (shown[i] != '&' && label.underline < 0) {
            label.underline = static_cast<int>(label.text.size());
            // The cast keeps characters from 0x80 up from sign-extending past the Latin-1 ranges.
            label.mnemonic = LowerLatin1(static_cast<unsigned char>(shown[i]));
        }
        label.text += shown[i];
    }
    return label;
}

unsigned LowerLatin1(unsigned character) {
    // 0xD7 is the multiplication sign, which has no lower case.
    if ((character >= 'A' && character <= 'Z') || (character >= 0xC0 && character <= 0xDE && character != 0xD7))
        return character + 0x20;
    return character;
}

void DrawMenuLabel(HDC dc, int x, int y, const RECT& clip, const MenuLabel& label) {
    ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, label.text.c_str(), static_cast<UINT>(label.text.size()), nullptr);
    if (label.underline < 0) return;
    SIZE before{}, mnemonic{};
    GetTextExtentPoint32(dc, label.text.c_str(), label.underline, &before);
    GetTextExtentPoint32(dc, label.text.c_str() + label.underline, 1, &mnemonic);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // One pixel row just below the baseline, intersected with `clip` by hand because FillRect
    // takes no clip rectangle.
    const RECT cut{std::max<LONG>(x + before.cx, clip.left), std::max<LONG>(y + metrics.tmAscent + 1, clip.top),
                   std::min<LONG>(x + before.cx + mnemonic.cx, clip.right),
                   std::min<LONG>(y + metrics.tmAscent + 2, clip.bottom)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) return;
    HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    FillRect(dc, &cut, brush);
    DeleteObject(brush);
}

}  // namespace orv::platform::win
