#pragma once
// The X window that SDL made for one of its windows, for requests made on a connection of our own
// (x_connection.h).
#include <SDL.h>

namespace orv::platform::desktop {

// The window's X window; 0 when SDL's video does not run on X11 (Wayland) or cannot say.
unsigned long X11WindowOf(SDL_Window* window);

}  // namespace orv::platform::desktop
