#pragma once
// The desktop presenter: mirrors the window system's top-level windows (platform/win), DX windows'
// frames included, onto a real display through SDL2's video, one borderless real window per shown
// window, pixel for pixel. The window system stays the truth: the presenter only reads its snapshot
// (screen_windows.h) and copies the pixels of the windows whose version changed, whenever a message
// retrieval of the thread that started it finds nothing to take (the display port's idle, which
// the runtime's start installs). The real keyboard and mouse come in through the window system's
// own input path (display_input.h, the display port's input). While it runs, the screen's size and
// the display's modes are the real display's (display_settings.h).
#include <string>

#include "platform/win/messages/display_ports.h"

namespace orv::platform::desktop {

// Opens SDL's video on the calling thread (X11 first, then Wayland, unless SDL_VIDEODRIVER names a
// driver) and makes the display's desktop the stand-in's screen. False when the library or the
// display cannot be opened: one line on standard error says so, and the run goes on headless.
bool StartPresenter();

// Shows what changed on the display; nothing on another thread than the one that started the
// presenter, or before it started. The display port's idle.
void PresentChanges();

// Takes the real windows of the windows that no longer show (hidden, minimised, being destroyed)
// off the display at once; nothing on another thread than the one that started the presenter. The
// display port's withdraw.
void WithdrawEnded();

// Closes every real window and SDL's video (for tests that start and stop it).
void StopPresenter();

// The display ports of a started presenter: its idle shows the changes, its input takes the real
// keyboard and mouse, a person drives the windows, and what stops showing leaves the display at
// once.
win::DisplayPorts PresenterPorts();

}  // namespace orv::platform::desktop
