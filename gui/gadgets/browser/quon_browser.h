#pragma once
// The browser gadget: an HTML view in a host window of its own. Its commands navigate it to a
// location, read the page's title and address, and drive back, forward, home, search, refresh and
// stop; the page, its history and the navigation state are the view's.
#include <cstdint>
#include <string>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/html_view.h"

namespace orv::gui {

class CQuonBrowser : public HostedControl<platform::mfc::CHtmlView> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Browser;
    static constexpr GadgetClass kClass{GadgetKind::Browser, GuiIdKind::Browser};

    CQuonBrowser() : HostedControl(host::HandleType::Browser) {}
    // The view with WS_CHILD | WS_CLIPSIBLINGS over the host's client area; the style word is not used.
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    // The background is never erased (the page is not overdrawn between paints); left presses raise
    // the host chain first; everything else goes to the view.
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override;
};

// The browser a window hosts; null for a window that hosts none (or another kind).
CQuonBrowser* GetBrowserGadget(std::uintptr_t window);

CQuonWnd* CreateBrowserGadget(const WindowCreationRecord* record);
CQuonWnd* CreateBrowserGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

// The address a location names: one with a scheme keeps it, with every '\' turned into '/'; any
// other is a path, made absolute, that becomes a "file:" address.
std::string BrowserAddressOf(const char* location);

}  // namespace orv::gui
