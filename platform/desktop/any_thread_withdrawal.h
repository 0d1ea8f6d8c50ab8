#pragma once
// The real windows shown on an X display, by the stand-in windows they show, so that a thread
// other than the presenter's can take off the display at once the real windows of its windows that
// stopped showing (hidden, minimised, or on their way to being destroyed). SDL's video is the
// presenter thread's alone, so such a thread withdraws the X window through a connection of its
// own (x_connection.h), and the presenter marks the real window hidden at its next look. An entry
// leaves before its X window is hidden or destroyed by the presenter, under the same lock as a
// withdrawal, which the X server has done before the lock is let go: no request ever names an X
// window that is gone. On Wayland no window has an entry and the windows of other threads leave at
// the presenter's next look.
#include <map>
#include <mutex>
#include <vector>

#include "platform/desktop/x_connection.h"
#include "platform/win/painting/screen_windows.h"

namespace orv::platform::desktop {

class AnyThreadWithdrawal {
 public:
    // The presenter's thread: the real window of `hwnd` was shown (its X window; 0 for none), or
    // is about to be hidden or destroyed.
    void Shown(win::HWND hwnd, unsigned long xWindow);
    void Hidden(win::HWND hwnd);

    // Any thread: the X windows of the shown real windows whose stand-ins `shots` no longer shows
    // are taken off the display.
    void Withdraw(const std::vector<win::ScreenWindow>& shots);

    // The presenter's thread: the windows withdrawn since the last call, whose real windows are
    // to be marked hidden.
    std::vector<win::HWND> TakeWithdrawn();

 private:
    std::mutex mutex_;
    std::map<win::HWND, unsigned long> shown_;
    std::vector<win::HWND> withdrawn_;
    XConnection x_;
};

}  // namespace orv::platform::desktop
