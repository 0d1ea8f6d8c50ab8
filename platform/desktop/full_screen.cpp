#include "platform/desktop/full_screen.h"

#include <cstdint>

namespace orv::platform::desktop {

SDL_Rect FitKeepingAspect(int width, int height, int outerWidth, int outerHeight) {
    if (width <= 0 || height <= 0) return SDL_Rect{0, 0, outerWidth, outerHeight};
    // The wider of the two fits the outer area's width, the other its height.
    int w = outerWidth, h = outerHeight;
    if (std::int64_t{outerWidth} * height > std::int64_t{outerHeight} * width)
        w = static_cast<int>((std::int64_t{outerHeight} * width + height / 2) / height);
    else
        h = static_cast<int>((std::int64_t{outerWidth} * height + width / 2) / width);
    return SDL_Rect{(outerWidth - w) / 2, (outerHeight - h) / 2, w, h};
}

}  // namespace orv::platform::desktop
