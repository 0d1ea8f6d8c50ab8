#pragma once
// A memory device context over a white 32-bit bitmap, freed after the test.
#include <gtest/gtest.h>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::platform::win::canvas_tests {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

class Canvas {
 public:
    Canvas(int width, int height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The colour on the bitmap, whatever the device context's clip region says.
    COLORREF At(int x, int y) const {
        const std::uint32_t p = Pixels().At(x, y);
        return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }
    const Surface& Pixels() const { return *GetBitmapSurface(bitmap); }

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

}  // namespace orv::platform::win::canvas_tests
