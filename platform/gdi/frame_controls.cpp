#include "platform/gdi/frame_controls.h"

#include <algorithm>

#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::DeviceContextRecord;
using internal::TheCanvas;

namespace {

// Fills rectangles given relative to a point of the surface, inside what the device context may
// draw.
struct Painter {
    DeviceContextRecord& dc;
    internal::RectList drawable;
    POINT at;  // surface point of the button's top-left corner

    void Fill(int left, int top, int right, int bottom, int colourIndex) {
        const auto x = [&](int offset) { return HeldCoordinate(std::int64_t{at.x} + offset); };
        const auto y = [&](int offset) { return HeldCoordinate(std::int64_t{at.y} + offset); };
        internal::FillSolid(dc, drawable, RECT{x(left), y(top), x(right), y(bottom)},
                            internal::SystemColour(colourIndex));
    }
    // A one-pixel outline with an extra line under its top edge (a window's title bar).
    void Window(int left, int top, int right, int bottom, int colourIndex) {
        Fill(left, top, right, top + 2, colourIndex);
        Fill(left, bottom - 1, right, bottom, colourIndex);
        Fill(left, top, left + 1, bottom, colourIndex);
        Fill(right - 1, top, right, bottom, colourIndex);
    }
};

// The glyph in a box `side` rows tall and side + 1 columns wide with its corner at (x, y).
void DrawGlyph(Painter& p, UINT button, int x, int y, int side, int colourIndex) {
    switch (button) {
        case DFCS_CAPTIONCLOSE:
            // Two crossing diagonals, two pixels wide.
            for (int i = 0; i < side; ++i) {
                p.Fill(x + i, y + i, x + i + 2, y + i + 1, colourIndex);
                p.Fill(x + side - 1 - i, y + i, x + side + 1 - i, y + i + 1, colourIndex);
            }
            break;
        case DFCS_CAPTIONMIN:
            p.Fill(x + 1, y + side - 2, x + side - 1, y + side, colourIndex);
            break;
        case DFCS_CAPTIONMAX:
            p.Window(x, y, x + side + 1, y + side, colourIndex);
            break;
        case DFCS_CAPTIONRESTORE: {
            // A window behind (up and right) and one in front of it (down and left).
            const int shift = std::max(2, side * 3 / 8);
            p.Window(x + shift, y, x + side + 1, y + side - shift, colourIndex);
            p.Fill(x, y + shift, x + side + 1 - shift, y + side, COLOR_BTNFACE);
            p.Window(x, y + shift, x + side + 1 - shift, y + side, colourIndex);
            break;
        }
        default:
            break;
    }
}

}  // namespace

BOOL DrawFrameControl(HDC handle, RECT* rect, UINT type, UINT state) {
    const UINT button = state & 0xFF;
    if (rect == nullptr || type != DFC_CAPTION || button > DFCS_CAPTIONRESTORE) return 0;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    if (dc == nullptr) return 0;
    const long long wide = static_cast<long long>(rect->right) - rect->left;
    const long long high = static_cast<long long>(rect->bottom) - rect->top;
    // A button larger than any surface is never one of a window's: it is not drawn (its glyph alone
    // would be drawn line by line across its size).
    if (wide <= 0 || high <= 0 || wide > kMaxSurfaceSide || high > kMaxSurfaceSide || !dc->surface) return 1;
    const int width = static_cast<int>(wide), height = static_cast<int>(high);
    Painter p{*dc, internal::DrawableRects(*dc),
              internal::ToSurface(*dc, internal::ToDevice(dc->state, rect->left, rect->top))};
    p.Fill(0, 0, width, height, COLOR_BTNFACE);
    const bool pushed = (state & DFCS_PUSHED) != 0;
    // Outer edge, then inner edge: light above and left, dark below and right (the other way round
    // while pushed).
    const int edges[2][2] = {
        {pushed ? COLOR_3DDKSHADOW : COLOR_3DLIGHT, pushed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW},
        {pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, pushed ? COLOR_3DLIGHT : COLOR_BTNSHADOW}};
    for (int e = 0; e < 2; ++e) {
        const int l = e, t = e, r = width - e, b = height - e;
        if (r - l < 2 || b - t < 2) break;
        p.Fill(l, b - 1, r, b, edges[e][1]);
        p.Fill(r - 1, t, r, b, edges[e][1]);
        p.Fill(l, t, r - 1, t + 1, edges[e][0]);
        p.Fill(l, t, l + 1, b - 1, edges[e][0]);
    }
    const int side = std::min(width, height) * 4 / 7;
    if (side < 3) return 1;
    const int x = (width - side - 1) / 2 + (pushed ? 1 : 0);
    const int y = (height - side) / 2 + (pushed ? 1 : 0);
    if (state & DFCS_INACTIVE) {
        DrawGlyph(p, button, x + 1, y + 1, side, COLOR_BTNHIGHLIGHT);
        DrawGlyph(p, button, x, y, side, COLOR_BTNSHADOW);
    } else {
        DrawGlyph(p, button, x, y, side, COLOR_BTNTEXT);
    }
    return 1;
}

}  // namespace orv::platform::win
