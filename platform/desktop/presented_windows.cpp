#include "platform/desktop/presented_windows.h"

#include <utility>

namespace orv::platform::desktop {

// The three references are kept and handed on to each real window, so what they refer to must
// outlive this object.
PresentedWindows::PresentedWindows(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, const DisplayModes& modes,
                                   AnyThreadWithdrawal& withdrawal)
    : sdl_(sdl), origin_(origin), modes_(modes), withdrawal_(withdrawal) {}

bool PresentedWindows::HideWithdrawn() {
    bool hidden = false;
    for (const win::HWND hwnd : withdrawal_.TakeWithdrawn()) {
        auto found = windows_.find(hwnd);
        // The window may have been dropped or hidden here since the other thread withdrew it.
        if (found == windows_.end() || !found->second->shown()) continue;
        // Its X window is off the display already: SDL only marks it hidden.
        found->second->Hide();
        hidden = true;
    }
    return hidden;
}

bool PresentedWindows::Follow(const std::vector<win::ScreenWindow>& shots) {
    // Done before the shots are looked at, so that a withdrawn window that shows again counts as
    // newly shown below.
    bool arranged = HideWithdrawn();  // something was shown, hidden, moved or resized
    bool newlyShown = false;
    std::vector<win::HWND> stacking;
    std::map<win::HWND, std::unique_ptr<RealWindow>> kept;
    for (const win::ScreenWindow& shot : shots) {
        auto found = windows_.find(shot.hwnd);
        std::unique_ptr<RealWindow> real;
        // Leaves a null pointer in the old map, which later marks the entry as taken over.
        if (found != windows_.end()) real = std::move(found->second);
        if (!win::ShowsOnScreen(shot)) {
            if (real != nullptr && real->shown()) {
                real->Hide();
                arranged = true;
            }
            // A hidden real window is kept for reuse; a window that has never shown gets none.
            if (real != nullptr) kept.emplace(shot.hwnd, std::move(real));
            continue;
        }
        if (real == nullptr) {
            real = std::make_unique<RealWindow>(sdl_, origin_, modes_, withdrawal_, shot.hwnd);
            // Nothing is kept after a failure, so the next snapshot tries again.
            if (!real->made()) continue;
        }
        // SDL's window IDs start at 1, so 0 differs from the ID of any window that was made.
        const Uint32 before = real->shown() ? real->id() : 0;
        if (real->Follow(shot)) arranged = true;
        // Not shown before, or made anew as a shaped window.
        if (real->id() != before) newlyShown = true;
        real->ShowPixels(shot, false);
        stacking.push_back(shot.hwnd);
        kept.emplace(shot.hwnd, std::move(real));
    }
    // The windows left over are gone from the window system.
    bool destroyed = false;
    // Entries still holding a pointer had no shot in this snapshot; replacing the map below
    // destroys them.
    for (auto& [hwnd, real] : windows_) {
        if (real != nullptr && real->shown()) arranged = true;
        if (real != nullptr) destroyed = true;
    }
    windows_ = std::move(kept);
    // With A, B, C from the top, the loop raises C, then B, then A, which leaves A uppermost.
    if (stacking != stacking_ || arranged) {
        // Bottom to top, each raised above the ones before.
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) windows_[*it]->Raise();
        stacking_ = stacking;
        // What the windows shown, hidden, moved, resized or restacked uncovered is drawn anew.
        for (auto& [hwnd, real] : windows_) real->ShowAgain();
    }
    closed_ = closed_ || destroyed;
    return newlyShown;
}

void PresentedWindows::SendRequests() {
    bool asked = std::exchange(closed_, false);
    // TakeRequests stands left of the `||` so that each window's requests are taken even once
    // `asked` is true.
    for (auto& [hwnd, real] : windows_) asked = real->TakeRequests() || asked;
    if (asked) sdl_.PumpEvents();
}

void PresentedWindows::Withdraw(const std::vector<win::ScreenWindow>& shots) {
    bool hidden = HideWithdrawn();
    for (auto& [hwnd, real] : windows_) {
        if (!real->shown()) continue;
        if (win::ShowsOnScreen(shots, hwnd)) continue;
        real->Hide();
        hidden = true;
    }
    // Out to the display now: the program may not look at its messages for a while.
    if (hidden) sdl_.PumpEvents();
}

// Searches by the current ID, since a real window's ID can change when it is made anew while its
// map key stays. Hidden windows are found too.
RealWindow* PresentedWindows::Of(Uint32 realId) const {
    for (const auto& [hwnd, real] : windows_)
        if (real->id() == realId) return real.get();
    return nullptr;
}

// The outputs are written only on a match.
bool PresentedWindows::Find(Uint32 realId, win::HWND* hwnd, win::RECT* placed) const {
    for (const auto& [handle, real] : windows_) {
        if (real->id() != realId) continue;
        *hwnd = handle;
        *placed = real->placed();
        return true;
    }
    return false;
}

// An unknown ID gives the point back unchanged.
win::POINT PresentedWindows::PointOf(Uint32 realId, int x, int y) const {
    const RealWindow* real = Of(realId);
    return real != nullptr ? real->StandInPoint(x, y) : win::POINT{x, y};
}

bool PresentedWindows::Covering(Uint32 realId) const {
    const RealWindow* real = Of(realId);
    return real != nullptr && real->covering();
}

SDL_Window* PresentedWindows::Showing(win::HWND hwnd) const {
    auto found = windows_.find(hwnd);
    return found != windows_.end() && found->second->shown() ? found->second->window() : nullptr;
}

// An ID that no longer has a real window is ignored, here and in the two methods below.
void PresentedWindows::HoldAt(Uint32 realId, const win::RECT& rect) {
    if (RealWindow* real = Of(realId)) real->HoldAt(rect);
}

void PresentedWindows::Release(Uint32 realId) {
    if (RealWindow* real = Of(realId)) real->Release();
}

void PresentedWindows::ShowAgain(Uint32 realId) {
    if (RealWindow* real = Of(realId)) real->ShowAgain();
}

}  // namespace orv::platform::desktop
