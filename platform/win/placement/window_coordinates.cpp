/*
 * Converts points between client areas and the screen by adding or subtracting client origins.
 * Shift serves both single-point conversions with a sign, while MapWindowPoints works out one
 * offset between two origins and applies it to every point. OriginOf supplies the origins and
 * expects the mutex to be held. All sums go through MovedCoordinate.
 */
#include "platform/win/placement/window_coordinates.h"

#include <cstdint>
#include <mutex>

#include "platform/win/placement/coordinate_range.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

// The 64-bit offset makes the sum 64-bit as well: 2147483000 moved by 1000 is held at 2147483647.
LONG MovedCoordinate(LONG coordinate, std::int64_t offset) { return HeldCoordinate(coordinate + offset); }

namespace {

// The screen position of the window's client origin; (0, 0) for a null window (the screen). False
// with the error set when the handle names no window.
bool OriginOf(State& state, HWND hwnd, POINT& origin) {
    origin = POINT{0, 0};
    if (hwnd == nullptr) return true;
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return false;
    origin = internal::ClientOriginOf(*window);
    return true;
}

BOOL Shift(HWND hwnd, POINT* point, int sign) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    POINT origin{};
    // Refused before OriginOf, which would take a null handle for the screen.
    if (hwnd == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!OriginOf(state, hwnd, origin)) return 0;
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The sign is widened before multiplying, so even the lowest LONG can be negated without
    // overflow.
    point->x = MovedCoordinate(point->x, std::int64_t{sign} * origin.x);
    point->y = MovedCoordinate(point->y, std::int64_t{sign} * origin.y);
    return 1;
}

}  // namespace

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return 0;
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const RECT client = internal::ClientRectOf(*window);
    *rect = RECT{0, 0, RectWidth(client), RectHeight(client)};
    return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) { return Shift(hwnd, point, +1); }

BOOL ScreenToClient(HWND hwnd, POINT* point) { return Shift(hwnd, point, -1); }

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    POINT fromOrigin{};
    POINT toOrigin{};
    if (!OriginOf(state, from, fromOrigin) || !OriginOf(state, to, toOrigin)) return 0;
    // A null array is allowed with a count of zero; the caller then gets just the offset.
    if (points == nullptr && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // From an origin at 100 to one at 30 the offset is 70, so client x 5 becomes 75.
    const LONG dx = MovedCoordinate(fromOrigin.x, -std::int64_t{toOrigin.x});
    const LONG dy = MovedCoordinate(fromOrigin.y, -std::int64_t{toOrigin.y});
    for (UINT i = 0; i < count; ++i) {
        points[i].x = MovedCoordinate(points[i].x, dx);
        points[i].y = MovedCoordinate(points[i].y, dy);
    }
    // Each offset is cut to 16 bits: -10 across and 5 down give 0x0005FFF6, so a caller must read
    // each half as a signed 16-bit number.
    return static_cast<int>(MAKELPARAM(static_cast<unsigned>(dx), static_cast<unsigned>(dy)));
}

}  // namespace orv::platform::win
