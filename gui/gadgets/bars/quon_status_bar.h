#pragma once
// The status bar gadget: a status bar docked along the bottom of a top-level window, whose items
// are the control's parts after its first one (item k is part k + 1), each ending k + 1 times 100
// pixels from the bar's left edge. The control is painted off-screen and copied in one piece.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_docking.h"
#include "platform/mfc/common_controls.h"

namespace orv::gui {

class CQuonStatusBar : public HostedControl<platform::mfc::CStatusBarCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::StatusBar;
    static constexpr GadgetClass kClass{GadgetKind::StatusBar, GuiIdKind::StatusBar};
    // The items' parts are at most parts 1 to 254.
    static constexpr int kLastPart = 254;

    CQuonStatusBar() : HostedControl(host::HandleType::StatusBar) {}
    bool CreateControl(CQuonWnd& parent, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override;

    // Appends a part for the text; the new item's index, -1 when the bar holds all its parts.
    std::int32_t AddItem(const char* text);
    // The text of item `index` (its part index + 1 as an unsigned 16-bit number, at most 254).
    void SetItem(std::int32_t index, const char* text);

 private:
    platform::win::LRESULT PaintOffScreen(platform::win::LPARAM lParam);
};

CQuonWnd* CreateStatusBarGadget(const WindowCreationRecord* record);
// A record at 0, 0, 200 by 200 in the parent, shown and centred, with the style's low 16 bits.
CQuonWnd* CreateStatusBarGadgetSized(std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
