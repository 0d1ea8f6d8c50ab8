#pragma once
// A pixel surface: the pixels of a bitmap or of a top-level window, 32 bits each, rows from the top.
// A pixel is 0x00RRGGBB in memory order B, G, R, X (the layout of a 32-bit device-independent
// bitmap); the top byte is kept by copies and ignored by drawing.
#include <cstdint>
#include <vector>

namespace orv::platform::win {

// The largest width and height of a pixel surface: bitmaps past it are refused, and so are windows
// (a top-level window's pixels are one surface of its size, a 3D window's frame another). A 32-bit
// surface of 16384 x 16384 is 1 GiB.
inline constexpr int kMaxSurfaceSide = 16384;

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height, row after row

    Surface() = default;
    Surface(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

}  // namespace orv::platform::win
