#include "gui/windows/placement/window_geometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_frame.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

constexpr win::UINT kSetterFlags = win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER;

bool IsChildWindow(win::HWND hwnd) { return (win::GetWindowLongPtr(hwnd, win::GWL_STYLE) & win::WS_CHILD) != 0; }

// Screen coordinates to the coordinates SetWindowPos takes for the window.
void ToParentCoordinates(win::HWND hwnd, win::RECT& rect) {
    if (!IsChildWindow(hwnd)) return;
    win::MapWindowPoints(nullptr, win::GetParent(hwnd), reinterpret_cast<win::POINT*>(&rect), 2);
}

// The outer rectangle in the parent's coordinates.
bool OuterRectangle(win::HWND hwnd, win::RECT& rect) {
    if (!win::GetWindowRect(hwnd, &rect)) return false;
    ToParentCoordinates(hwnd, rect);
    return true;
}

FrameWidths FrameOf(const CQuonWnd& window, bool menuBar) {
    win::HWND hwnd = window.GetSafeHwnd();
    win::RECT rect{0, 0, 100, 100};
    win::AdjustWindowRectEx(&rect, static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd, win::GWL_STYLE)), menuBar,
                            static_cast<win::DWORD>(win::GetWindowLongPtr(hwnd, win::GWL_EXSTYLE)));
    return FrameWidths{-rect.left, -rect.top, rect.right - 100, rect.bottom - 100};
}

void Place(CQuonWnd& window, const win::RECT& rect, win::UINT flags) {
    win::SetWindowPos(window.GetSafeHwnd(), win::HWND_TOP, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                      flags);
}

// Runs a size change with both sizing directions allowed and the shape given up, so that the
// window procedure's sizing rules do not block it; the rules come back afterwards. Only the rules
// are lifted, not the sizing frame that goes with them: a frame that came and went around the change
// would leave the client area a frame's width off the size asked for.
template <class Change>
void ResizeFreely(CQuonWnd& window, Change change) {
    ClearWindowShape(window);
    const std::uint16_t locks = window.flags & (kWindowNoSizeX | kWindowNoSizeY);
    window.flags &= static_cast<std::uint16_t>(~(kWindowNoSizeX | kWindowNoSizeY));
    change();
    window.flags |= locks;
}

}  // namespace

FrameWidths GetFrameWidths(const CQuonWnd& window) { return FrameOf(window, window.menuBar != nullptr); }
FrameWidths GetStyleFrameWidths(const CQuonWnd& window) { return FrameOf(window, false); }

win::RECT ClientFromOuter(const win::RECT& outer, const FrameWidths& frame) {
    return win::RECT{outer.left + frame.left, outer.top + frame.top, outer.right - frame.right,
                     outer.bottom - frame.bottom};
}

win::RECT OuterFromClient(const win::RECT& client, const FrameWidths& frame) {
    return win::RECT{client.left - frame.left, client.top - frame.top, client.right + frame.right,
                     client.bottom + frame.bottom};
}

bool GetWindowRectangle(const CQuonWnd& window, win::RECT& rect, bool client) {
    if (!OuterRectangle(window.GetSafeHwnd(), rect)) return false;
    if (client) {
        rect = ClientFromOuter(rect, GetFrameWidths(window));
        rect.top += window.GetToolBarHeight();
        rect.bottom -= window.GetStatusBarHeight();
    }
    return true;
}

std::int32_t GetWindowPosX(const CQuonWnd& window, bool client) {
    win::RECT rect{};
    if (!OuterRectangle(window.GetSafeHwnd(), rect)) return 0;
    return rect.left + (client ? GetFrameWidths(window).left : 0);
}

std::int32_t GetWindowPosY(const CQuonWnd& window, bool client) {
    win::RECT rect{};
    if (!OuterRectangle(window.GetSafeHwnd(), rect)) return 0;
    return rect.top + (client ? GetFrameWidths(window).top : 0);
}

std::int32_t GetWindowWidth(const CQuonWnd& window, bool client) {
    win::RECT rect{};
    if (!GetWindowRectangle(window, rect, client)) return 0;
    return RectWidth(rect);
}

std::int32_t GetWindowHeight(const CQuonWnd& window, bool client) {
    win::RECT rect{};
    if (!GetWindowRectangle(window, rect, client)) return 0;
    return RectHeight(rect);
}

void SetWindowPosX(CQuonWnd& window, std::int32_t x, bool client) {
    win::RECT rect{};
    if (!OuterRectangle(window.GetSafeHwnd(), rect)) return;
    if (client) x -= GetFrameWidths(window).left;
    win::SetWindowPos(window.GetSafeHwnd(), win::HWND_TOP, x, rect.top, 0, 0, win::SWP_NOSIZE | kSetterFlags);
}

void SetWindowPosY(CQuonWnd& window, std::int32_t y, bool client) {
    win::RECT rect{};
    if (!OuterRectangle(window.GetSafeHwnd(), rect)) return;
    if (client) y -= GetFrameWidths(window).top;
    win::SetWindowPos(window.GetSafeHwnd(), win::HWND_TOP, rect.left, y, 0, 0, win::SWP_NOSIZE | kSetterFlags);
}

namespace {

// Sets the outer width (or height) from the current left (or top) edge; client: the size given is
// the client area's, the frame is added.
void SetWindowExtent(CQuonWnd& window, std::int32_t size, bool client, bool horizontal) {
    ResizeFreely(window, [&] {
        win::RECT rect{};
        if (!OuterRectangle(window.GetSafeHwnd(), rect)) return;
        std::int64_t extent = size;
        if (client) {
            const FrameWidths frame = GetFrameWidths(window);
            extent += horizontal ? frame.left + frame.right : frame.top + frame.bottom;
        }
        // Worked out wide and held in an int's range: a size past it is then refused by the
        // placement as too large, instead of wrapping round to a small one.
        const std::int64_t edge = std::clamp<std::int64_t>((horizontal ? rect.left : rect.top) + extent,
                                                           std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max());
        (horizontal ? rect.right : rect.bottom) = static_cast<std::int32_t>(edge);
        Place(window, rect, kSetterFlags);
    });
}

}  // namespace

void SetWindowWidth(CQuonWnd& window, std::int32_t width, bool client) { SetWindowExtent(window, width, client, true); }
void SetWindowHeight(CQuonWnd& window, std::int32_t height, bool client) {
    SetWindowExtent(window, height, client, false);
}

void SetWindowRectangle(CQuonWnd& window, const win::RECT& given, bool client) {
    ResizeFreely(window,
                 [&] { Place(window, client ? OuterFromClient(given, GetFrameWidths(window)) : given, kSetterFlags); });
}

}  // namespace orv::gui
