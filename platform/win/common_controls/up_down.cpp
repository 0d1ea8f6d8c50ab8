/*
 * Steps a number up or down by clicks on two arrow buttons and keeps it between two limits. Each
 * window's limits, position and pressed arrow are held in one table, which UpDownProcedure reads
 * and changes for the messages. Arrows splits the client area into the two buttons for both Press
 * and Paint, so what is drawn is what can be hit. A press makes one step at once and takes the
 * capture; the release or loss of the capture only lets the arrow up again.
 */
#include "platform/win/common_controls/up_down.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/common_controls/up_down_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::platform::win {

namespace {

struct UpDown {
    // May be greater than upper; the code accepts both orders, and the order decides which way the
    // arrows count.
    int lower = 0;
    int upper = 100;
    int position = 0;
    int pressed = 0;  // +1 the up (right) arrow, -1 the other one, 0 none
};

internal::ControlTable<UpDown>& Controls() {
    static internal::ControlTable<UpDown> controls;
    return controls;
}

// The cast to a signed 16-bit number keeps negative values: a low word of 0xFFFB reads as -5.
int Low16(LPARAM value) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(value))); }
int High16(LPARAM value) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(value))); }

int Clamped(const UpDown& control, int position) {
    // The limits are sorted first because std::clamp needs them in ascending order, and a range
    // such as lower 100, upper 0 is allowed.
    return std::clamp(position, std::min(control.lower, control.upper), std::max(control.lower, control.upper));
}

bool IsHorizontal(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_HORZ) != 0; }

// The two arrow buttons: the up (right) one first.
void Arrows(HWND hwnd, RECT& up, RECT& down) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (IsHorizontal(hwnd)) {
        // With an odd size the second half gets the extra pixel: a width of 21 gives 10 columns to
        // the left arrow and 11 to the right one.
        const int middle = client.right / 2;
        down = RECT{0, 0, middle, client.bottom};
        up = RECT{middle, 0, client.right, client.bottom};
    } else {
        const int middle = client.bottom / 2;
        up = RECT{0, 0, client.right, middle};
        down = RECT{0, middle, client.right, client.bottom};
    }
}

bool Inside(const RECT& rect, POINT point) {
    // Right and bottom edges are excluded, so a point on the dividing line belongs to just one
    // button.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void Press(HWND hwnd, POINT point) {
    RECT up{}, down{};
    Arrows(hwnd, up, down);
    const int direction = Inside(up, point) ? 1 : Inside(down, point) ? -1 : 0;
    if (direction == 0) return;
    Controls().Change(hwnd, 0, [&](UpDown& control) {
        // The up arrow moves towards the upper limit, whichever way that lies. With lower 100 and
        // upper 0 it steps from 50 to 49.
        const int step = control.upper >= control.lower ? direction : -direction;
        control.position = Clamped(control, control.position + step);
        // Set even when the position is already at its limit, so the arrow still shows the press.
        control.pressed = direction;
        return 0;
    });
    // With the capture, the button release reaches this window even when the cursor has left it.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, 0);
}

void Release(HWND hwnd) {
    Controls().Change(hwnd, 0, [](UpDown& control) {
        control.pressed = 0;
        return 0;
    });
    InvalidateRect(hwnd, nullptr, 0);
}

// A small solid triangle pointing up, down, left or right, centred in the button.
void Arrow(HDC dc, const RECT& button, bool horizontal, bool forward) {
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    for (int row = 0; row < 3; ++row) {
        // The pointing-up arrow gets lines at cy - 1, cy and cy + 1 that are 1, 3 and 5 pixels
        // wide; the other direction mirrors this.
        const int at = forward ? row - 1 : 1 - row;  // the point first, then wider rows
        // Horizontally the offset is subtracted, since right means a larger x while up means a
        // smaller y: the right arrow's point lies at cx + 1.
        const RECT line = horizontal ? RECT{cx - at, cy - row, cx - at + 1, cy + row + 1}
                                     : RECT{cx - row, cy + at, cx + row + 1, cy + at + 1};
        look::Fill(dc, line, COLOR_BTNTEXT);
    }
}

void Paint(HWND hwnd, HDC dc) {
    UpDown control;
    if (!Controls().Read(hwnd, control)) return;
    const bool horizontal = IsHorizontal(hwnd);
    RECT up{}, down{};
    Arrows(hwnd, up, down);
    // Walks over pointers so that comparing addresses tells which button is being drawn.
    for (const RECT* button : {&up, &down}) {
        look::Fill(dc, *button, COLOR_BTNFACE);
        const bool pushed = (button == &up && control.pressed > 0) || (button == &down && control.pressed < 0);
        if (pushed)
            look::SunkenEdge(dc, *button);
        else
            look::RaisedEdge(dc, *button);
        Arrow(dc, *button, horizontal, button == &up);
    }
}

}  // namespace

namespace internal {

LRESULT UpDownProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UDM_SETRANGE:
            Controls().Change(hwnd, 0, [&](UpDown& control) {
                control.upper = Low16(lParam);
                control.lower = High16(lParam);
                // No repaint follows here or in UDM_SETPOS, because Paint shows the pressed arrow
                // but not the position.
                control.position = Clamped(control, control.position);
                return 0;
            });
            return 0;
        case UDM_GETRANGE:
            return Controls().Change(hwnd, LRESULT{0}, [](UpDown& control) {
                // Negative limits keep their low 16 bits, so -5 comes out as 0xFFFB and the caller
                // has to read each word as signed.
                return MAKELPARAM(static_cast<unsigned>(control.upper), static_cast<unsigned>(control.lower));
            });
        case UDM_SETPOS:
            return Controls().Change(hwnd, LRESULT{0}, [&](UpDown& control) {
                const LRESULT old = control.position;
                // A position outside the limits is moved to the nearer one, not refused.
                control.position = Clamped(control, Low16(lParam));
                return old;
            });
        case UDM_GETPOS:
            return Controls().Change(hwnd, LRESULT{0}, [](UpDown& control) {
                return MAKELPARAM(static_cast<unsigned>(control.position), 0);
            });
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            Press(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            // The check leaves a capture held by another window alone. Should the release also
            // bring WM_CAPTURECHANGED, Release runs twice with the same outcome.
            if (GetCapture() == hwnd) ReleaseCapture();
            Release(hwnd);
            return 0;
        case WM_CAPTURECHANGED:
            Release(hwnd);
            return 0;
        default:
            break;
    }
    return ControlProcedureTail(Controls(), hwnd, message, wParam, lParam, &Paint);
}

}  // namespace internal

}  // namespace orv::platform::win
