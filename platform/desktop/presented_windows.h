#pragma once
// The presenter's real windows: one for each top-level window of the window system that showed on
// the display (real_window.h), made, shown, hidden, stacked and dropped as the window system's
// snapshot says, and read by the presenter's input side (display_input.h, real_cursor.h) to find
// the stand-in window and point that an event of the display names. The presenter's thread only.
#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/desktop/any_thread_withdrawal.h"
#include "platform/desktop/display_modes.h"
#include "platform/desktop/real_window.h"
#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/painting/screen_windows.h"
#include "platform/win/win_types.h"

namespace orv::platform::desktop {

class PresentedWindows {
 public:
    // `origin`: where the stand-in's screen starts on the display. The shown real windows are kept
    // in `withdrawal`, for the windows' own threads to take off the display.
    PresentedWindows(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, const DisplayModes& modes,
                     AnyThreadWithdrawal& withdrawal);
    PresentedWindows(const PresentedWindows&) = delete;
    PresentedWindows& operator=(const PresentedWindows&) = delete;

    // Shows the window system's snapshot on the display: the shown windows' real windows made,
    // placed, stacked and given their changed pixels, the others hidden or (gone from the window
    // system) closed; those another thread took off the display are marked hidden first. True
    // when a real window showed that did not before (or was made anew as a shaped window), which
    // may have moved the display's keyboard focus.
    bool Follow(const std::vector<win::ScreenWindow>& shots);

    // What was asked of the display since the last call (windows made, placed, closed, given an
    // opacity, ...) goes out now, not with the next look at its events: some of SDL's calls only
    // queue their requests. Pixels put on the display need nothing more (SDL waits until the
    // display has them).
    void SendRequests();

    // Takes the real windows of the windows that no longer show in the snapshot (hidden,
    // minimised, being destroyed) off the display at once.
    void Withdraw(const std::vector<win::ScreenWindow>& shots);

    // The stand-in window that a real window shows, and the rectangle (stand-in screen
    // coordinates) at which it was last put: a point of the real window is that rectangle's
    // top-left plus the point. False for a real window of no one.
    bool Find(Uint32 realId, win::HWND* hwnd, win::RECT* placed) const;

    // The stand-in's screen point that a point of a real window shows (a full-screen window may be
    // scaled on the display).
    win::POINT PointOf(Uint32 realId, int x, int y) const;

    // The real window covers the display as a full-screen window: where it is and how large is the
    // presenter's doing, never a placement for the stand-in window to follow.
    bool Covering(Uint32 realId) const;

    // The real window that shows the stand-in window while it is shown; null otherwise.
    SDL_Window* Showing(win::HWND hwnd) const;

    // The display moved or sized the real window itself (a window manager, a person): it is taken
    // as where the window was put, and left there until `Release`, when the stand-in window has had
    // its chance to follow.
    void HoldAt(Uint32 realId, const win::RECT& rect);
    void Release(Uint32 realId);

    // Puts the pixels last copied for the real window on the display again (it was uncovered).
    void ShowAgain(Uint32 realId);

 private:
    // The real window of an SDL window ID, or null.
    RealWindow* Of(Uint32 realId) const;
    // Marks hidden the real windows that another thread took off the display; true when any was.
    bool HideWithdrawn();

    const sdl::SdlVideoFunctions& sdl_;
    SDL_Point origin_;
    const DisplayModes& modes_;
    AnyThreadWithdrawal& withdrawal_;
    std::map<win::HWND, std::unique_ptr<RealWindow>> windows_;
    std::vector<win::HWND> stacking_;  // the shown windows, top first, as last put on the display
    bool closed_ = false;              // real windows were closed since the requests last went out
};

}  // namespace orv::platform::desktop
