#pragma once
// The Flash gadget: an HTML view in a host window of its own that shows a page the gadget writes
// into the instance folder, whose embedded object is the movie player. Each command that acts on the
// movie first attaches: it lets the view finish its navigation and takes the player of the page's
// first embedded object, which it holds (and so keeps alive) until the next attach.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/html_view.h"
#include "platform/swf/flash_player.h"

namespace orv::gui {

class CQuonFlash : public HostedControl<platform::mfc::CHtmlView> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::FlashView;
    static constexpr GadgetClass kClass{GadgetKind::FlashView, GuiIdKind::FlashView};

    CQuonFlash() : HostedControl(host::HandleType::None) {}
    // Releases the player and deletes the page file.
    ~CQuonFlash() override;

    // The view with WS_CHILD | WS_CLIPSIBLINGS over the host's client area, whose embedded objects
    // are movie players; the style word is not used.
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    // The background is never erased; left and right presses raise the host chain first.
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override;

    // Writes the page for the movie (the path made absolute) and navigates to it. The first load
    // fixes the page's name; a page that cannot be written leaves the view as it was.
    void LoadMovie(const char* moviePath);
    // Lets the view's navigation complete (taking only the messages already waiting, so a page
    // that never completes ends the wait) and holds the player of the page's first embedded object,
    // or none; returns it. Window procedures and callbacks may run meanwhile, and the gadget may be
    // gone when this returns: the caller uses only the returned player.
    std::shared_ptr<platform::swf::FlashPlayer> AttachPlayer();

    // The player held since the last attach; null when none.
    platform::swf::FlashPlayer* Player() const { return player_.get(); }
    const std::string& PagePath() const { return pagePath_; }

 private:
    std::shared_ptr<platform::swf::FlashPlayer> player_;
    std::string pagePath_;
};

// The Flash gadget a window hosts; null for a window that hosts none (or another kind).
CQuonFlash* GetFlashGadget(std::uintptr_t window);

CQuonWnd* CreateFlashGadget(const WindowCreationRecord* record);
CQuonWnd* CreateFlashGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
