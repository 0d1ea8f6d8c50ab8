/*
 * Clears the pixels that match a key colour to transparent black, in all levels of a BGRA image,
 * and counts them.
 */
#include "platform/images/pixels/color_key.h"

#include <cstring>

namespace orv::platform::images {

std::size_t ApplyColorKey(Image* image, std::uint32_t argb) {
    if (image->info.format != PixelFormat::kBgra8) return 0;
    std::uint8_t key[4];
    std::memcpy(key, &argb, 4);  // little-endian: B, G, R, A
    std::size_t replaced = 0;
    for (std::vector<std::uint8_t>& level : image->levels) {
        for (std::size_t i = 0; i + 4 <= level.size(); i += 4) {
            // Alpha must match too: key 0xFF0000FF hits opaque blue, not half-transparent blue.
            if (std::memcmp(&level[i], key, 4) != 0) continue;
            std::memset(&level[i], 0, 4);
            ++replaced;
        }
    }
    return replaced;
}

}  // namespace orv::platform::images
