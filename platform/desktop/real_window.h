#pragma once
// One top-level window of the window system shown on the real display: a borderless SDL window
// whose pixels are the stand-in's own (caption, frame, menu bar and skin included, since the
// stand-in draws them itself), placed where the stand-in's window is and following its title,
// icon, topmost band, layered settings and window region:
// - a constant alpha becomes the window's opacity, which a compositing display shows (without a
//   compositor the window shows opaque);
// - the window region and a layered window's colour key cut the window's shape (the window is made
//   anew as one of SDL's shaped windows, the X11 shape extension, when it first needs a shape), so
//   that the screen shows what lies below outside the region and where the window's pixels are of
//   its key colour; where the display cannot shape windows (SDL has no shapes on Wayland) the whole
//   rectangle shows;
// a full-screen window covers the display (full_screen.h), in the mode the program asked for where
// the display has it (display_modes.h).
// Main thread only: the thread that opened SDL's video.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/any_thread_withdrawal.h"
#include "platform/desktop/display_modes.h"
#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/screen_windows.h"

namespace orv::platform::desktop {

class RealWindow {
 public:
    // Makes the SDL window of the stand-in window `hwnd`, hidden; `origin` is where the stand-in's
    // screen starts on the display. While shown, the window is in `withdrawal`.
    RealWindow(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, const DisplayModes& modes,
               AnyThreadWithdrawal& withdrawal, win::HWND hwnd);
    ~RealWindow();
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    bool made() const { return window_ != nullptr; }
    Uint32 id() const { return id_; }
    bool shown() const { return shown_; }
    SDL_Window* window() const { return window_; }
    // Where the window was last put, in the stand-in's screen coordinates.
    const win::RECT& placed() const { return rect_; }
    // It covers the display as a full-screen window.
    bool covering() const { return covering_; }
    // The stand-in's screen point that a point of the real window shows.
    win::POINT StandInPoint(int x, int y) const;
    // The display put the window at `rect` itself: Follow leaves it there until Release, so that
    // the stand-in window can follow it first.
    void HoldAt(const win::RECT& rect);
    void Release() { held_ = false; }

    // Takes the stand-in window's place, size, title, icon, band and alpha, and shows the window
    // (made anew as a shaped window when it first has a region or a colour key). True when it was
    // not shown, or was moved or resized: what lay around it is to be shown again.
    bool Follow(const win::ScreenWindow& shot);
    void Hide();
    void Raise();
    // Whether the window asked anything of the display but pixels since the last call: some of
    // those requests only wait in SDL's queue to the display until it is flushed.
    bool TakeRequests() { return std::exchange(asked_, false); }
    // Copies the stand-in window's pixels when they changed since the last copy (or `always`),
    // cuts the window's shape when its region, its colour key or (with a key) its pixels changed,
    // and puts the pixels on the display: only the presented frames' parts when nothing else
    // changed.
    void ShowPixels(const win::ScreenWindow& shot, bool always);
    // Puts the pixels last copied on the display again.
    void ShowAgain();

 private:
    // Makes the SDL window (shaped or not), hidden, in place of the one there was: everything is
    // to be given to it anew. A shaped window the display cannot make leaves the window as it was.
    void Make(bool shaped);
    void PlaceWindow();
    void CopyPixels(const win::ScreenWindow& shot);
    void FollowShape(const win::ScreenWindow& shot, bool copied);
    void SetIcon(win::HICON icon);

    const sdl::SdlVideoFunctions& sdl_;
    SDL_Point origin_;
    const DisplayModes& modes_;
    AnyThreadWithdrawal& withdrawal_;
    const win::HWND hwnd_;
    SDL_Window* window_ = nullptr;
    Uint32 id_ = 0;
    bool shapeable_ = false;          // made as a shaped window
    bool shapesUnsupported_ = false;  // the display cannot make one
    bool shown_ = false;
    bool asked_ = false;
    bool copied_ = false;
    std::uint64_t version_ = 0;
    // What the window's surface holds of the stand-in window, and where the copy into it was made.
    win::WindowPixelsCopy copy_;
    const void* copiedInto_ = nullptr;
    win::RECT rect_{};
    SDL_Rect real_{};  // where the real window is on the display
    bool held_ = false;
    bool covering_ = false;
    WindowMode mode_;
    std::string title_;
    win::HICON icon_ = nullptr;
    bool iconSet_ = false;
    bool topmost_ = false;
    float opacity_ = 1.0f;
    // The shape last cut: the region (when there is one) and the key colour (when keyed), for a
    // window of that size, covering the display or not; lost when the real window was resized.
    bool shaped_ = false;
    bool shapeLost_ = false;
    bool hasRegion_ = false;
    std::vector<win::RECT> region_;
    bool keyed_ = false;
    std::uint32_t key_ = 0;
    bool shapeCovering_ = false;
    int shapeWidth_ = 0;
    int shapeHeight_ = 0;
};

}  // namespace orv::platform::desktop
