#include "gui/gadgets/flash/quon_flash.h"

#include "base/path_helpers.h"
#include "gui/gadgets/flash/flash_page.h"
#include "host/app/state/host_state.h"
#include "platform/files/path_presence.h"
#include "platform/files/private_folders.h"
#include "platform/html/html_addresses.h"
#include "platform/html/html_view.h"
#include "platform/swf/flash_window.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/painting.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The non-client right press, which raises the host like the presses GadgetWindowProc raises for.
constexpr win::UINT kNcRightDown = 0xA4;

// A player window for an embedded object whose source is a local movie; none for anything else.
win::HWND MakePlayerWindow(win::HWND parent, const platform::html::EmbedRequest& request) {
    std::string path;
    if (!platform::html::FileAddressToPath(request.source, &path)) return nullptr;
    return platform::swf::CreateFlashPlayerWindow(parent, request.rect, path);
}

}  // namespace

CQuonFlash::~CQuonFlash() {
    player_.reset();
    if (!pagePath_.empty() && platform::files::PathIsPresent(pagePath_)) {
        platform::files::RemoveFile(pagePath_);
        pagePath_.clear();
    }
}

bool CQuonFlash::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    (void)styleWord;
    if (!Create("", win::WS_CHILD | win::WS_CLIPSIBLINGS, client, &host, id)) return false;
    SetEmbedFactory(&MakePlayerWindow);
    return true;
}

win::LRESULT CQuonFlash::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_ERASEBKGND) return 1;
    // Right presses raise the host chain as left ones do (GadgetWindowProc raises for left ones).
    if ((message == kNcRightDown || message == win::WM_RBUTTONDOWN) && host != nullptr) host->OnClickActivate(0);
    return GadgetWindowProc(*this, message, [&] { return CHtmlView::WindowProc(message, wParam, lParam); });
}

void CQuonFlash::LoadMovie(const char* moviePath) {
    std::string movie(moviePath != nullptr ? moviePath : "");
    MakeAbsolutePath(movie);
    if (pagePath_.empty()) {
        // Without an instance folder (no run started) the page would land in the file system's root.
        const std::string folder = host::CopyInstanceFolderPath();
        if (folder.empty()) return;
        pagePath_ = FreeFlashPagePath(folder);
    }
    if (!WriteFlashPage(pagePath_, FlashPageBytes(movie))) return;
    Navigate2(platform::html::PathToFileAddress(pagePath_).c_str());
}

std::shared_ptr<platform::swf::FlashPlayer> CQuonFlash::AttachPlayer() {
    // The host stays busy while messages are dispatched, so that a kill asked for meanwhile is
    // refused until the attach is done; the gadget may be gone after EndCall.
    CQuonWnd* busy = host;
    if (busy != nullptr) busy->BeginCall();
    // Only what is already waiting: the navigation's own message is posted when it is asked for.
    win::MSG msg{};
    while (View() != nullptr && View()->Busy() && win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (msg.message == win::WM_QUIT) {
            win::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
    }
    platform::html::HtmlView* view = View();
    if (view == nullptr || view->Busy() || view->EmbeddedWindows().empty()) {
        player_.reset();
    } else {
        player_ = platform::swf::FindFlashPlayer(view->EmbeddedWindows().front());
    }
    std::shared_ptr<platform::swf::FlashPlayer> attached = player_;
    if (busy != nullptr) busy->EndCall();
    return attached;
}

CQuonFlash* GetFlashGadget(std::uintptr_t window) { return HostedGadget<CQuonFlash>(window); }

CQuonWnd* CreateFlashGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonFlash>(record); }

CQuonWnd* CreateFlashGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateFlashGadget(&record);
}

}  // namespace orv::gui
