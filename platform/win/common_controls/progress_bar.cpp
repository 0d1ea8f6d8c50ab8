/*
 * Keeps a range and a position for each progress bar and paints the filled share of it. The
 * messages change the state inside ControlTable's lock, then invalidate the window, and the later
 * WM_PAINT draws from a copy. Messages it doesn't handle go to ControlProcedureTail, which also
 * creates and drops the state.
 */
#include "platform/win/common_controls/progress_bar.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/drawing_objects.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/common_controls/progress_bar_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::platform::win {

namespace {

// The limits come from 16-bit words, and the position is clamped on each change so that it never
// lies below low.
struct Progress {
    int low = 0;
    int high = 100;
    int position = 0;
};

internal::ControlTable<Progress>& Bars() {
    static internal::ControlTable<Progress> bars;
    return bars;
}

// The filled share of `length` pixels.
int Filled(const Progress& bar, int length) {
    // An empty or reversed range shows nothing, which also keeps the division below from a zero
    // divisor.
    if (bar.high <= bar.low || length <= 0) return 0;
    // Multiplied in 64 bits, as 40000 pixels times 65535 already exceeds an int. At 25 of 0..100,
    // 196 pixels give 49.
    return static_cast<int>(std::int64_t{length} * (bar.position - bar.low) / (bar.high - bar.low));
}

// The classic look: a one-pixel sunken border round the face colour, the filled part in the
// highlight colour, as one piece (smooth) or in blocks two pixels apart whose size follows the
// bar's thickness.
void Paint(HWND hwnd, HDC dc) {
    Progress bar;
    // Works on a copy because GetWindowLongPtr below takes the same mutex.
    if (!Bars().Read(hwnd, bar)) return;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const bool vertical = (style & PBS_VERTICAL) != 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    look::Fill(dc, client, COLOR_BTNFACE);
    look::Fill(dc, RECT{client.left, client.top, client.right, client.top + 1}, COLOR_BTNSHADOW);
    look::Fill(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, COLOR_BTNSHADOW);
    look::Fill(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, COLOR_BTNHIGHLIGHT);
    look::Fill(dc, RECT{client.right - 1, client.top, client.right, client.bottom}, COLOR_BTNHIGHLIGHT);
    // Leaves the border and one more pixel of face colour free on each side.
    const RECT inner{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    const int length = vertical ? RectHeight(inner) : RectWidth(inner);
    const int thickness = vertical ? RectWidth(inner) : RectHeight(inner);
    const int filled = Filled(bar, length);
    // Turns distances along the bar into a rectangle; a vertical bar measures from the bottom, so
    // 0 to 10 is its lowest ten pixels.
    auto span = [&](int from, int to) {
        return vertical ? RECT{inner.left, inner.bottom - to, inner.right, inner.bottom - from}
                        : RECT{inner.left + from, inner.top, inner.left + to, inner.bottom};
    };
    if (style & PBS_SMOOTH) {
        look::Fill(dc, span(0, filled), COLOR_HIGHLIGHT);
        return;
    }
    // A thickness of 16 gives blocks of 10, one every 12 pixels; the minimum of 2 keeps blocks
    // visible on a very thin bar.
    const int block = std::max(2, thickness * 2 / 3);
    // Blocks are cut at the bar's length, not at the filled share, so a block once begun is drawn
    // whole: with 49 filled and blocks of 10, the fifth runs from 48 to 58.
    for (int at = 0; at < filled; at += block + 2)
        look::Fill(dc, span(at, std::min(at + block, length)), COLOR_HIGHLIGHT);
}

// The Change in the argument has finished, and released the mutex, before this body runs.
LRESULT Changed(HWND hwnd, LRESULT result) {
    InvalidateRect(hwnd, nullptr, 0);
    return result;
}

}  // namespace

namespace internal {

LRESULT ProgressProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case PBM_SETRANGE:
            return Changed(hwnd, Bars().Change(hwnd, LRESULT{0}, [&](Progress& bar) {
                const LRESULT old = MAKELPARAM(static_cast<unsigned>(bar.low), static_cast<unsigned>(bar.high));
                bar.low = LOWORD(static_cast<std::uintptr_t>(lParam));
                bar.high = HIWORD(static_cast<std::uintptr_t>(lParam));
                // std::clamp needs its upper limit not to be below the lower one; for a reversed
                // range such as 50..10 the maximum gives 50, and the position becomes 50.
                bar.position = std::clamp(bar.position, bar.low, std::max(bar.low, bar.high));
                return old;
            }));
        case PBM_SETPOS:
            return Changed(hwnd, Bars().Change(hwnd, LRESULT{0}, [&](Progress& bar) {
                const LRESULT old = bar.position;
                // The cast restores the sign, so -5 is clamped to the minimum instead of counting
                // as a huge number.
                bar.position = std::clamp(static_cast<int>(wParam), bar.low, std::max(bar.low, bar.high));
                return old;
            }));
        case PBM_GETPOS:
            return Bars().Change(hwnd, LRESULT{0}, [](Progress& bar) { return LRESULT{bar.position}; });
        case PBM_GETRANGE:
            return Bars().Change(hwnd, LRESULT{0}, [&](Progress& bar) {
                // The record is optional; the result is a single limit, chosen by wParam.
                if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{bar.low, bar.high};
                return LRESULT{wParam != 0 ? bar.low : bar.high};
            });
        default:
            break;
    }
    return ControlProcedureTail(Bars(), hwnd, message, wParam, lParam, &Paint);
}

}  // namespace internal

}  // namespace orv::platform::win
