/*
 * Computes where the caption, its buttons and the borders of a skinned window lie.
 * GetSkinElementRect reads the window's outer rectangle and the system metrics afresh on each
 * call, so nothing has to be updated when the window moves. Buttons go through ButtonRect, which
 * uses the button's image size when there is one and a fixed cell otherwise. Results come in
 * screen coordinates, relative to the window's corner, or both.
 */
#include "gui/skin/skin_geometry.h"

#include "gui/skin/window_skin.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The row-0 image of a button column (the restore button uses the maximise column); null without.
WinImage* SizingImage(const CQuonWnd& window, int column) {
    // The normal row is used whatever state the button is in, so hot or pressed images do not
    // change its rectangle.
    if (window.skin == nullptr) return nullptr;
    if (column == kRestoreButton) column = kMaxButton;
    return window.skin->buttonImages[kRowNormal][column];
}

// The button's rectangle. The system has no visual theme here, so the classic layout is the only
// one: fixed cells under the caption's right end, or the image's size placed right to left from
// 6 pixels inside the window's right edge.
win::RECT ButtonRect(const CQuonWnd& window, const win::RECT& outer, int column) {
    // Without images, with a right edge of 800, cxF 4 and cxS 18, close spans 776 to 794, the
    // middle button 755 to 773 and minimise 737 to 755.
    const int cxF = win::GetSystemMetrics(win::SM_CXFRAME), cyF = win::GetSystemMetrics(win::SM_CYFRAME);
    const int cyC = win::GetSystemMetrics(win::SM_CYCAPTION), cxS = win::GetSystemMetrics(win::SM_CXSIZE);
    win::RECT rect{};
    int right = 0;
    switch (column) {
        case kCloseButton:
            right = outer.right - 2 - cxF;
            break;
        case kMaxButton:
        case kRestoreButton:
            right = outer.right - 5 - cxF - cxS;
            break;
        default:
            right = outer.right - 5 - cxF - 2 * cxS;
            break;
    }
    WinImage* image = SizingImage(window, column);
    if (image == nullptr) {
        rect.right = right;
        rect.left = right - cxS;
        rect.top = outer.top + cyF + 4;
        // The cell is square: its height comes from the width metric cxS.
        rect.bottom = rect.top + cxS;
        return rect;
    }
    const ImagePixels size = GetWindowPorts().readImagePixels(image);
    switch (column) {
        case kCloseButton:
            rect.right = outer.right - 6;
            break;
        case kMaxButton:
        case kRestoreButton:
            // Each button starts from its right-hand neighbour's left edge, so widths add up. The
            // neighbour may have no image, and then its fixed cell sets the edge. The recursion
            // ends at the close button.
            rect.right = ButtonRect(window, outer, kCloseButton).left;
            break;
        default:
            rect.right = ButtonRect(window, outer, kMaxButton).left;
            break;
    }
    rect.left = rect.right - size.width;
    // A low image is centred in the caption and moved down by 6: with cyC 30 and height 10 the
    // offset is 15 - 5 + 6 = 16. From cyC - 8 upwards it is simply 6.
    rect.top = size.height < cyC - 8 ? outer.top + cyC / 2 - size.height / 2 + 6 : outer.top + 6;
    rect.bottom = rect.top + size.height;
    return rect;
}

}  // namespace

bool PointInRect(const win::RECT& rect, win::POINT point) {
    // Right and bottom edges are outside, so a point on the edge shared by two touching buttons
    // belongs to one of them only, and an empty rectangle holds no point.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool GetSkinElementRect(const CQuonWnd& window, std::int32_t element, win::RECT* screen, win::RECT* relative) {
    win::RECT outer{};
    // On failure, here or for an unknown element, both outputs are left unwritten, so callers must
    // test the result.
    if (!win::GetWindowRect(window.GetSafeHwnd(), &outer)) return false;
    const int cxF = win::GetSystemMetrics(win::SM_CXFRAME), cyF = win::GetSystemMetrics(win::SM_CYFRAME);
    const int cyC = win::GetSystemMetrics(win::SM_CYCAPTION);
    win::RECT rect{};
    switch (element) {
        case kElementCaption:
            rect = {outer.left + cxF, outer.top + cyF, outer.right - cxF, outer.top + cyF + cyC};
            break;
        case kElementMinButton:
            rect = ButtonRect(window, outer, kMinButton);
            break;
        case kElementMaxButton:
            rect = ButtonRect(window, outer, kMaxButton);
            break;
        case kElementRestoreButton:
            rect = ButtonRect(window, outer, kRestoreButton);
            break;
        case kElementCloseButton:
            rect = ButtonRect(window, outer, kCloseButton);
            break;
        case kElementRightBorder:
            // The side borders run the full height, so they overlap the top and bottom ones in the
            // corners.
            rect = {outer.right - 6, outer.top, outer.right, outer.bottom};
            break;
        case kElementLeftBorder:
            rect = {outer.left, outer.top, outer.left + 6, outer.bottom};
            break;
        case kElementTopBorder:
            rect = {outer.left, outer.top, outer.right, outer.top + 4};
            break;
        case kElementBottomBorder:
            rect = {outer.left, outer.bottom - 6, outer.right, outer.bottom};
            break;
        default:
            return false;
    }
    if (screen != nullptr) *screen = rect;
    // For a window at (100, 50), screen point (104, 54) becomes (4, 4). Either output may be null
    // when the caller does not need it.
    if (relative != nullptr)
        *relative = {rect.left - outer.left, rect.top - outer.top, rect.right - outer.left, rect.bottom - outer.top};
    return true;
}

}  // namespace orv::gui
