/*
 * Builds bitmaps that blend one colour into another. BuildGradientStrip first fills a table with
 * up to 256 blended colours, then gives each row or column the table entry for its position, so
 * the cost of blending does not grow with the size. BuildSkinStrip picks the direction and asks
 * for a strip one pixel thick. The caller owns the returned bitmap and has to delete it.
 */
#include "gui/skin/gradient_strip.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/gdi/drawing_objects.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// number * numerator / denominator rounded half away from zero, in 64 bits.
int MulDiv(int number, int numerator, int denominator) {
    // The product is widened before multiplying so it cannot overflow an int. The denominator must
    // not be 0; the callers here pass positive ones.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    // Division truncates toward zero, so half is added or taken away first: -5 * 1 / 2 becomes (-5
    // - 1) / 2 = -3.
    const long long rounded = (product < 0) == (denominator < 0) ? product + half : product - half;
    return static_cast<int>(rounded / denominator);
}

int Channel(int from, int to, int entry, int steps) {
    // Entry 0 gives `from` and entry steps - 1 gives `to` exactly. From 200 to 100 in 5 steps,
    // entry 1 is 200 - 25 = 175. A single step has no interval to divide by and keeps `from`.
    const int value = steps > 1 ? from + MulDiv(to - from, entry, steps - 1) : from;
    return value & 0xFF;
}

}  // namespace

win::HBITMAP BuildGradientStrip(win::HDC /*dc*/, win::COLORREF colour1, win::COLORREF colour2, int width, int height,
                                int direction, int steps) {
    if (width <= 0 || height <= 0) return nullptr;
    steps = std::clamp(steps, 1, 256);
    std::uint32_t table[256];
    for (int i = 0; i < steps; ++i) {
        const int r = Channel(win::GetRValue(colour1), win::GetRValue(colour2), i, steps);
        const int g = Channel(win::GetGValue(colour1), win::GetGValue(colour2), i, steps);
        const int b = Channel(win::GetBValue(colour1), win::GetBValue(colour2), i, steps);
        // A COLORREF holds red in its low byte while these 32-bit pixels hold blue there, so the
        // channels change places: 0x000000FF becomes 0x00FF0000.
        table[i] = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    }
    std::vector<std::uint32_t> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Rounding takes the last rows (columns) of a long strip to `steps`, one past the table: they
    // keep its last colour.
    const auto entry = [steps](int position, int length) {
        // With 256 steps and a length of 1000, position 998 gives 255, and position 999 rounds to
        // 256 and is held at 255.
        return std::min(MulDiv(steps, position, length), steps - 1);
    };
    for (int row = 0; row < height; ++row) {
        std::uint32_t* line = pixels.data() + static_cast<std::size_t>(row) * width;
        if (direction == kGradientVertical) {
            // Rows are counted from the bottom: the bitmap's top row is the last.
            std::fill(line, line + width, table[entry(height - 1 - row, height)]);
        } else {
            for (int column = 0; column < width; ++column) line[column] = table[entry(column, width)];
        }
    }
    // CreateBitmap copies the pixels, so the vector may go on return.
    return win::CreateBitmap(width, height, 1, 32, pixels.data());
}

win::HBITMAP BuildSkinStrip(win::HDC dc, win::COLORREF colour1, win::COLORREF colour2, std::int16_t gradMode, int width,
                            int height) {
    // The size across the gradient is not used: an 800 x 600 window gives a 1 x 600 strip with bit
    // 0 set and 800 x 1 without it.
    if (gradMode & 1) return BuildGradientStrip(dc, colour1, colour2, 1, height, kGradientVertical, 256);
    return BuildGradientStrip(dc, colour1, colour2, width, 1, kGradientHorizontal, 256);
}

}  // namespace orv::gui
