/*
 * Merges the colour and mask pictures into one pixel buffer, wraps it in a temporary SDL surface,
 * lends that to the callback and frees it.
 */
#include "platform/desktop/icon_surface.h"

#include <cstdint>
#include <vector>

namespace orv::platform::desktop {

bool WithIconSurface(const sdl::SdlVideoFunctions& sdl, const win::IconPictures& pictures,
                     const std::function<void(SDL_Surface*)>& use) {
    if (pictures.colour == nullptr || pictures.mask == nullptr) return false;
    const win::Surface& colour = *pictures.colour;
    const win::Surface& mask = *pictures.mask;
    std::vector<std::uint32_t> argb(colour.pixels.size());
    for (int y = 0; y < colour.height; ++y)
        for (int x = 0; x < colour.width; ++x) {
            // A pixel beyond the mask's edges counts as opaque, and the top byte of a mask pixel
            // is ignored.
            const bool through = y < mask.height && x < mask.width && (mask.At(x, y) & 0xFFFFFFu) != 0;
            argb[static_cast<std::size_t>(y) * colour.width + x] =
                through ? 0u : 0xFF000000u | (colour.At(x, y) & 0xFFFFFFu);
        }
    // SDL does not copy these pixels, so `argb` must outlive the surface; the pitch is in bytes,
    // 128 for a width of 32.
    SDL_Surface* surface = sdl.CreateRGBSurfaceWithFormatFrom(argb.data(), colour.width, colour.height, 32,
                                                              colour.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return false;
    use(surface);
    sdl.FreeSurface(surface);
    return true;
}

}  // namespace orv::platform::desktop
