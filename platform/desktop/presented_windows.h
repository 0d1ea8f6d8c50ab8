#pragma once
// The presenter's real windows as its input side reads them (display_input.cpp, real_cursor.cpp).
// On the thread that started the presenter only.
#include <SDL.h>

#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/win_types.h"

namespace orv::platform::desktop {

// SDL's video functions while the presenter runs and the caller is the thread that started it;
// null otherwise.
const sdl::SdlVideoFunctions* PresenterVideo();

// Where the stand-in's screen starts on the display.
SDL_Point PresenterOrigin();

// The stand-in window that a real window shows, and the rectangle (stand-in screen coordinates)
// at which the presenter last put it: a point of the real window is that rectangle's top-left
// plus the point. False for a real window the presenter does not know.
bool FindPresentedWindow(Uint32 realId, win::HWND* hwnd, win::RECT* placed);

// The stand-in's screen point that a point of a presented real window shows (a full-screen window
// may be scaled on the display).
win::POINT PresentedPoint(Uint32 realId, int x, int y);

// The real window covers the display as a full-screen window: where it is and how large is the
// presenter's doing, never a placement for the stand-in window to follow.
bool PresentedCovering(Uint32 realId);

// The real window that shows the stand-in window while it is shown; null otherwise.
SDL_Window* RealWindowShowing(win::HWND hwnd);

// The display moved or sized the real window itself (a window manager, a person): the presenter
// takes the rectangle as where it put the window and leaves the window there until
// `PlacementTaken`, when the stand-in window has had its chance to follow.
void PlacedByDisplay(Uint32 realId, const win::RECT& rect);
void PlacementTaken(Uint32 realId);

// Puts the pixels last copied for the real window on the display again (it was uncovered).
void ShowPresentedAgain(Uint32 realId);

}  // namespace orv::platform::desktop
