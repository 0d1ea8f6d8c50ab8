/*
 * Keeps the shown windows in a map and moves those that Withdraw takes off the display into a list
 * that TakeWithdrawn empties, with one mutex held through each call.
 */
#include "platform/desktop/any_thread_withdrawal.h"

#include <utility>

namespace orv::platform::desktop {

void AnyThreadWithdrawal::Shown(win::HWND hwnd, unsigned long xWindow) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (xWindow != 0) shown_[hwnd] = xWindow;
}

void AnyThreadWithdrawal::Hidden(win::HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.erase(hwnd);
}

void AnyThreadWithdrawal::Withdraw(const std::vector<win::ScreenWindow>& shots) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (win::ShowsOnScreen(shots, it->first)) {
            ++it;
            continue;
        }
        x_.Withdraw(it->second);
        withdrawn_.push_back(it->first);
        // The erase returns the entry after the removed one, so the loop steps forward itself only
        // for entries it keeps.
        it = shown_.erase(it);
    }
}

std::vector<win::HWND> AnyThreadWithdrawal::TakeWithdrawn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(withdrawn_, {});
}

}  // namespace orv::platform::desktop
