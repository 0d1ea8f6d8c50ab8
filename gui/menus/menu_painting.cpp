#include "gui/menus/menu_painting.h"

#include <algorithm>
#include <optional>
#include <string>

#include "gui/fonts/quon_font.h"
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_item_state.h"
#include "gui/menus/menu_skin.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

constexpr win::UINT kOdsSelected = 0x0001;
constexpr win::UINT kOdsGrayed = 0x0002;
constexpr win::UINT kOdsDisabled = 0x0004;
constexpr win::UINT kOdsChecked = 0x0008;

// Default colours (0x00BBGGRR).
constexpr win::COLORREF kBackground = 0xF7F3EF;
constexpr win::COLORREF kStrip = 0xD8D0C8;
constexpr win::COLORREF kText = 0x000000;
constexpr win::COLORREF kGrayText = 0x8C8C8C;
constexpr win::COLORREF kSelection = 0x6A240A;
constexpr win::COLORREF kSeparator = 0xA0A0A0;

void Fill(win::HDC dc, win::RECT rect, win::COLORREF colour) {
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    win::FillRect(dc, &rect, brush);
    win::DeleteObject(brush);
}

void Frame(win::HDC dc, win::RECT rect, win::COLORREF colour) {
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    win::FrameRect(dc, &rect, brush);
    win::DeleteObject(brush);
}

win::COLORREF Blend(win::COLORREF a, win::COLORREF b, int step, int steps) {
    auto channel = [&](int shift) {
        const int from = static_cast<int>((a >> shift) & 0xFF), to = static_cast<int>((b >> shift) & 0xFF);
        return static_cast<win::COLORREF>(from + (to - from) * step / (steps > 1 ? steps - 1 : 1)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The part's colour when the skin sets one for the state.
std::optional<win::COLORREF> SkinColour(const MenuItem& item, int part, int state) {
    const MenuSkinState* skin = ReadMenuSkin(item, part, state);
    if (skin != nullptr && (skin->Flags & kMenuSkinColour)) return skin->Colour;
    return std::nullopt;
}

void PaintBackground(win::HDC dc, const MenuItem& item, int state, win::RECT rect) {
    const MenuSkinState* skin = ReadMenuSkin(item, 1, state);
    if (skin != nullptr && (skin->Flags & kMenuSkinGradient)) {
        const int rows = rect.bottom - rect.top;
        for (int row = 0; row < rows; ++row)
            Fill(dc, win::RECT{rect.left, rect.top + row, rect.right, rect.top + row + 1},
                 Blend(skin->GradColour1, skin->GradColour2, row, rows));
        return;
    }
    Fill(dc, rect, SkinColour(item, 1, state).value_or(kBackground));
}

}  // namespace

void DrawOwnerDrawnMenuItem(const win::DRAWITEMSTRUCT& draw) {
    const MenuItem* item = MenuItemFromHandle(static_cast<std::uintptr_t>(draw.itemData));
    if (item == nullptr || draw.hDC == nullptr) return;
    const win::HDC dc = draw.hDC;
    const win::RECT rect = draw.rcItem;
    const bool grayed = (draw.itemState & (kOdsGrayed | kOdsDisabled)) != 0;
    const int state = (draw.itemState & kOdsSelected) ? 1 : grayed ? 2 : (draw.itemState & kOdsChecked) ? 3 : 0;
    PaintBackground(dc, *item, state, rect);
    const win::RECT strip{rect.left, rect.top, std::min<win::LONG>(rect.left + kMenuStripWidth, rect.right),
                          rect.bottom};
    Fill(dc, strip, SkinColour(*item, 2, state).value_or(kStrip));
    if (item->IsSpacer()) {
        const win::LONG middle = (rect.top + rect.bottom) / 2;
        Fill(dc, win::RECT{strip.right + 2, middle, rect.right - 2, middle + 1},
             SkinColour(*item, 5, state).value_or(kSeparator));
        return;
    }
    if (draw.itemState & kOdsChecked) {
        // A check mark as a small filled square in the strip, a radio dot as a smaller one.
        const int side = GetMenuItemCheckStyle(*item) == 1 ? 4 : 6;
        const win::LONG cx = (strip.left + strip.right) / 2, cy = (rect.top + rect.bottom) / 2;
        Fill(dc, win::RECT{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, kText);
    }
    const std::string text = GetMenuItemText(*item).value_or("");
    const MenuSkinState* textSkin = ReadMenuSkin(*item, 3, state);
    const int saved = win::SaveDC(dc);
    if (textSkin != nullptr && textSkin->Font != nullptr && textSkin->Font->systemFont != nullptr)
        win::SelectObject(dc, textSkin->Font->systemFont);
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, SkinColour(*item, 3, state).value_or(grayed ? kGrayText : kText));
    win::SIZE extent{};
    win::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const win::RECT clip{strip.right + 4, rect.top, rect.right - 2, rect.bottom};
    const win::LONG y = rect.top + std::max<win::LONG>(0, (rect.bottom - rect.top - extent.cy) / 2);
    win::ExtTextOut(dc, clip.left, y, win::ETO_CLIPPED, &clip, text.c_str(), static_cast<win::UINT>(text.size()),
                    nullptr);
    win::RestoreDC(dc, saved);
    if (state == 1) Frame(dc, rect, SkinColour(*item, 4, state).value_or(kSelection));
}

}  // namespace orv::gui
