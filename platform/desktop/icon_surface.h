#pragma once
// An icon's or a cursor's pictures as an SDL surface, for the display's window icons and cursors.
#include <SDL.h>

#include <functional>

#include "platform/gdi/icons.h"
#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

// Hands `use` a 32-bit ARGB surface of the pictures: the colour where the mask is black,
// see-through where the mask lets the screen show. The surface lives only during the call (SDL's
// icon and cursor calls keep copies). False, without calling `use`, when the pictures lack their
// colour or mask or SDL made no surface.
bool WithIconSurface(const sdl::SdlVideoFunctions& sdl, const win::IconPictures& pictures,
                     const std::function<void(SDL_Surface*)>& use);

}  // namespace orv::platform::desktop
