#pragma once
// One top-level window of the window system shown on the real display: a borderless SDL window
// whose pixels are the stand-in's own (caption, frame, menu bar and skin included, since the
// stand-in draws them itself), placed where the stand-in's window is and following its title,
// icon, topmost band and constant alpha. Main thread only: the thread that opened SDL's video.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/painting/screen_windows.h"

namespace orv::platform::desktop {

class RealWindow {
 public:
    // Makes the SDL window, hidden; `origin` is where the stand-in's screen starts on the display.
    RealWindow(const sdl::SdlVideoFunctions& sdl, SDL_Point origin);
    ~RealWindow();
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    bool made() const { return window_ != nullptr; }
    Uint32 id() const { return id_; }
    bool shown() const { return shown_; }
    SDL_Window* window() const { return window_; }
    // Where the window was last put, in the stand-in's screen coordinates.
    const win::RECT& placed() const { return rect_; }
    // The display put the window at `rect` itself: Follow leaves it there until Release, so that
    // the stand-in window can follow it first.
    void HoldAt(const win::RECT& rect);
    void Release() { held_ = false; }

    // Takes the stand-in window's place, size, title, icon, band and alpha, and shows the window.
    // True when it was not shown, or was moved or resized: what lay around it is to be shown again.
    bool Follow(const win::ScreenWindow& shot);
    void Hide();
    void Raise();
    // Copies the stand-in window's pixels when they changed since the last copy (or `always`), and
    // puts them on the display.
    void ShowPixels(const win::ScreenWindow& shot, bool always);
    // Puts the pixels last copied on the display again.
    void ShowAgain();

 private:
    void CopyPixels(const win::ScreenWindow& shot);
    void SetIcon(win::HICON icon);

    const sdl::SdlVideoFunctions& sdl_;
    SDL_Point origin_;
    SDL_Window* window_ = nullptr;
    Uint32 id_ = 0;
    bool shown_ = false;
    bool copied_ = false;
    std::uint64_t version_ = 0;
    win::RECT rect_{};
    bool held_ = false;
    std::string title_;
    win::HICON icon_ = nullptr;
    bool iconSet_ = false;
    bool topmost_ = false;
    float opacity_ = 1.0f;
};

}  // namespace orv::platform::desktop
