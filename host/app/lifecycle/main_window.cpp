/*
 * Makes the plain main window in two stages, the object and then its system window, and gives null
 * if either fails.
 */
#include "host/app/lifecycle/main_window.h"

#include <new>

#include "platform/mfc/frame_wnd.h"
#include "platform/win/classes/window_styles.h"

namespace orv::host {

platform::mfc::CWnd* CreatePlainMainWindow() {
    auto* window = new (std::nothrow) platform::mfc::CFrameWnd;
    if (window == nullptr) return nullptr;
    // WS_VISIBLE is not among the styles, so the popup stays hidden.
    if (!window->Create(nullptr, "", platform::win::WS_POPUP, platform::win::RECT{0, 0, 0, 0}, nullptr, 0,
                        platform::win::WS_EX_TOPMOST)) {
        delete window;
        return nullptr;
    }
    return window;
}

}  // namespace orv::host
