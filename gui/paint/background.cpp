/*
 * Paints a window's background in two passes: the colour first, with the areas it must not touch
 * cut out of the clip region, then the image with the caller's clipping back in force.
 * PaintBackground takes its input from the BackgroundLayout and asks BackgroundImageRect for the
 * image's place, so the colour pass can leave that place out.
 */
#include "gui/paint/background.h"

#include <algorithm>

#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/draw_state.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

win::SIZE BitmapSize(win::HBITMAP bitmap) {
    win::BITMAP info{};
    // When the bitmap cannot be read the size is 0 x 0: a placed image then has an empty rectangle
    // and takes nothing from the colour.
    if (win::GetObject(bitmap, sizeof info, &info) == 0) return win::SIZE{0, 0};
    return win::SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

win::RECT BackgroundImageRect(int mode, win::SIZE image, win::SIZE client) {
    if (mode == kBackgroundTopLeft) return win::RECT{0, 0, image.cx, image.cy};
    if (mode == kBackgroundCentred) {
        // Each half is rounded down by itself: a client width of 101 and an image width of 50 give
        // 50 - 25 = 25.
        const int x = image.cx <= client.cx ? client.cx / 2 - image.cx / 2 : 0;
        const int y = image.cy <= client.cy ? client.cy / 2 - image.cy / 2 : 0;
        return win::RECT{x, y, x + image.cx, y + image.cy};
    }
    return win::RECT{0, 0, client.cx, client.cy};
}

void PaintBackground(win::HDC dc, const BackgroundLayout& layout) {
    const win::RECT client{0, 0, layout.client.cx, layout.client.cy};
    const bool placed =
        layout.image != nullptr && (layout.imageMode == kBackgroundTopLeft || layout.imageMode == kBackgroundCentred);
    const win::RECT imageRect = layout.image != nullptr
                                    ? BackgroundImageRect(layout.imageMode, BitmapSize(layout.image), layout.client)
                                    : win::RECT{};
    const int saved = win::SaveDC(dc);
    // Each exclusion narrows the clip region further, so SaveDC has to come first for RestoreDC to
    // bring the caller's region back.
    for (const win::RECT& r : layout.leftAlone) win::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    if (placed) win::ExcludeClipRect(dc, imageRect.left, imageRect.top, imageRect.right, imageRect.bottom);
    const bool tiled = layout.image != nullptr && layout.imageMode == kBackgroundTiled;
    if (!layout.noFill && !tiled) {
        win::HBRUSH brush = win::CreateSolidBrush(layout.colour);
        win::FillRect(dc, &client, brush);
        win::DeleteObject(brush);
    }
    win::RestoreDC(dc, saved);
    if (layout.image == nullptr) return;
    if (tiled) {
        win::HBRUSH pattern = win::CreatePatternBrush(layout.image);
        // The clip region is restored by now, so the pattern also covers the rectangles in
        // leftAlone.
        win::FillRect(dc, &client, pattern);
        win::DeleteObject(pattern);
    } else if (placed) {
        // Once at its natural size, cut to the client size.
        win::DrawState(dc, nullptr, nullptr, reinterpret_cast<win::LPARAM>(layout.image), 0, imageRect.left,
                       imageRect.top, layout.client.cx, layout.client.cy, win::DST_BITMAP);
    }
}

}  // namespace orv::gui
