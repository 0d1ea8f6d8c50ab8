/*
 * Holds the size arithmetic for images: bytes per block, per level and for a whole image, and the
 * length of a mip chain. TotalImageBytes builds on the others and answers 0 as a refusal, so its
 * callers must test for 0 before they use the size.
 */
#include "platform/images/pixels/image.h"

#include <algorithm>
#include <cstring>

namespace orv::platform::images {

bool IsBlockCompressed(PixelFormat format) { return format != PixelFormat::kBgra8; }

std::size_t BlockBytes(PixelFormat format) {
    switch (format) {
        case PixelFormat::kBgra8:
            return 4;
        case PixelFormat::kDxt1:
            return 8;
        default:
            return 16;
    }
}

std::size_t LevelBytes(PixelFormat format, int width, int height, int depth) {
    if (width <= 0 || height <= 0 || depth <= 0) return 0;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Partial blocks count as whole ones: a 5 x 5 kDxt1 level takes 2 * 2 * 8 = 32 bytes.
    const std::size_t slice =
        IsBlockCompressed(format) ? ((w + 3) / 4) * ((h + 3) / 4) * BlockBytes(format) : w * h * 4;
    return slice * static_cast<std::size_t>(depth);
}

int FullChainLength(int width, int height, int depth) {
    int largest = std::max({width, height, depth, 1});
    int levels = 1;
    // The largest side decides, halved with rounding down: 5, 2, 1 makes three levels.
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

std::size_t TotalImageBytes(const ImageInfo& info) {
    if (info.width <= 0 || info.height <= 0 || info.depth <= 0 || info.mipLevels <= 0) return 0;
    if (info.width > kMaxDimension || info.height > kMaxDimension || info.depth > kMaxDepth) return 0;
    if (info.mipLevels > FullChainLength(info.width, info.height, info.depth)) return 0;
    std::size_t total = 0;
    for (int level = 0; level < info.mipLevels; ++level) {
        total += LevelBytes(info.format, LevelSize(info.width, level), LevelSize(info.height, level),
                            LevelSize(info.depth, level)) *
                 static_cast<std::size_t>(info.Faces());
        // The limit covers all faces and levels together: a single 16384 x 16384 level passes as
        // kDxt1 (128 MiB) but not as kBgra8 (1 GiB).
        if (total > kMaxImageBytes) return 0;
    }
    return total;
}

Image MakeBgraImage(int width, int height, std::uint32_t argb) {
    Image image;
    image.info.width = width;
    image.info.height = height;
    image.info.hasAlpha = true;
    std::vector<std::uint8_t> pixels(LevelBytes(PixelFormat::kBgra8, width, height));
    // Copies the word in the machine's byte order, which is B, G, R, A on a little-endian one.
    for (std::size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &argb, 4);
    image.levels.push_back(std::move(pixels));
    return image;
}

}  // namespace orv::platform::images
