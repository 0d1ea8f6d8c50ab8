/*
 * Runs a horizontal slider whose state sits in one table keyed by window. TrackbarProcedure turns
 * messages into changes of that state, and mouse and key input go through Press, Drag and MoveTo,
 * which clamp the position and ask for a repaint when it moved. XOf and PositionAt convert between
 * positions and pixels in opposite directions, so painting, hit testing and dragging rest on the
 * same geometry. A drag lasts from a press on the thumb until the button is released or the
 * capture is lost.
 */
#include "platform/win/common_controls/trackbar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/common_controls/control_table.h"
#include "platform/win/common_controls/trackbar_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::win {

namespace {

// The thumb's size, the channel's margin at each end (half a thumb and two pixels) and where the
// parts lie from the top.
constexpr int kThumbWidth = 11;
constexpr int kThumbHeight = 18;
// Comes to 11 / 2 + 3 = 8, so at the minimum the thumb spans x 3 to 13 and stays inside the client
// area.
constexpr int kMargin = kThumbWidth / 2 + 3;
constexpr int kThumbTop = 4;
constexpr int kChannelTop = kThumbTop + kThumbHeight / 2 - 2;
constexpr int kTickTop = kThumbTop + kThumbHeight + 2;

struct Trackbar {
    int min = 0;
    int max = 100;
    int position = 0;
    // TBM_SETTIC relies on this order for its binary search, and TBM_GETPTICS hands the marks out
    // in it.
    std::vector<int> ticks;  // placed marks, ascending, no two alike
    bool dragging = false;
    int grabOffset = 0;  // from the thumb's centre to the cursor while dragged
};

internal::ControlTable<Trackbar>& Bars() {
    static internal::ControlTable<Trackbar> bars;
    return bars;
}

// std::clamp needs its low bound not above its high one, so with the maximum below the minimum the
// range shrinks to the minimum alone.
int Clamped(const Trackbar& bar, int position) { return std::clamp(position, bar.min, std::max(bar.min, bar.max)); }

int Width(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return client.right;
}

// The x of a position on the channel.
int XOf(const Trackbar& bar, int width, int position) {
    const int channel = std::max(width - 2 * kMargin, 0);
    // An empty or reversed range puts every position at the left end, which also keeps the
    // division below from dividing by zero.
    if (bar.max <= bar.min) return kMargin;
    // The product is taken in 64 bits because channel times range can exceed an int. With width
    // 216 the channel is 200, so position 25 of 0..100 lies at 8 + 200 * 25 / 100 = 58.
    return kMargin + static_cast<int>(std::int64_t{channel} * (position - bar.min) / (std::int64_t{bar.max} - bar.min));
}

// The position nearest to an x on the channel.
int PositionAt(const Trackbar& bar, int width, int x) {
    // At least 1 here, unlike in XOf, because the channel length is the divisor.
    const int channel = std::max(width - 2 * kMargin, 1);
    const std::int64_t span = std::int64_t{bar.max} - bar.min;
    if (span <= 0) return bar.min;
    const int offset = std::clamp(x - kMargin, 0, channel);
    // Adding half the channel rounds to the nearest position: at offset 51 of 200 over a span of
    // 100 this gives (5100 + 100) / 200 = 26.
    return Clamped(bar, bar.min + static_cast<int>((span * offset + channel / 2) / channel));
}

RECT ThumbRect(const Trackbar& bar, int width) {
    const int x = XOf(bar, width, bar.position);
    // The width is added to the left edge rather than half of it to x, since 11 is odd: around x
    // 58 the thumb covers 53 up to, but not including, 64.
    return RECT{x - kThumbWidth / 2, kThumbTop, x - kThumbWidth / 2 + kThumbWidth, kThumbTop + kThumbHeight};
}

// A fifth of 0..100 is 20; for 0..3 the division gives 0, and the floor of 1 keeps paging from
// standing still.
int PageOf(const Trackbar& bar) { return std::max((bar.max - bar.min) / 5, 1); }

// Callers may pass a position outside the range, as it is clamped here. The repaint is skipped
// when the position stays the same, for instance on a left key at the minimum.
void MoveTo(HWND hwnd, int position) {
    const bool moved = Bars().Change(hwnd, false, [&](Trackbar& bar) {
        const int old = bar.position;
        bar.position = Clamped(bar, position);
        return old != bar.position;
    });
    if (moved) InvalidateRect(hwnd, nullptr, 0);
}

void Press(HWND hwnd, POINT point) {
    SetFocus(hwnd);
    Trackbar bar;
    if (!Bars().Read(hwnd, bar)) return;
    const int width = Width(hwnd);
    const RECT thumb = ThumbRect(bar, width);
    if (point.x >= thumb.left && point.x < thumb.right && point.y >= thumb.top && point.y < thumb.bottom) {
        const int centre = XOf(bar, width, bar.position);
        Bars().Change(hwnd, 0, [&](Trackbar& b) {
            b.dragging = true;
            // Remembering where on the thumb it was grabbed keeps it from jumping to centre itself
            // under the cursor. Grabbed at 61 with its centre at 58, the offset is 3; a move to x
            // 71 then places the centre for 68, which is position 30 on a 200-pixel channel of
            // 0..100.
            b.grabOffset = point.x - centre;
            return 0;
        });
        SetCapture(hwnd);
        return;
    }
    // A page stops at the position under the cursor instead of passing it. From 50 with a page of
    // 20, a press at 60 moves to 60, while a press at 5 moves to 30.
    const int towards = PositionAt(bar, width, point.x);
    if (towards > bar.position) MoveTo(hwnd, std::min(bar.position + PageOf(bar), towards));
    if (towards < bar.position) MoveTo(hwnd, std::max(bar.position - PageOf(bar), towards));
}

// Mouse moves arrive with or without a press, so the dragging flag decides whether they count.
void Drag(HWND hwnd, POINT point) {
    Trackbar bar;
    if (!Bars().Read(hwnd, bar) || !bar.dragging) return;
    MoveTo(hwnd, PositionAt(bar, Width(hwnd), point.x - bar.grabOffset));
}

// May run twice for one drag, on the button release and on the loss of capture; the second run
// changes nothing.
void EndDrag(HWND hwnd) {
    Bars().Change(hwnd, 0, [](Trackbar& bar) {
        bar.dragging = false;
        return 0;
    });
}

// The classic look: a sunken channel four pixels high, the thumb as a raised face, and the marks
// below it as short lines in the text colour.
void Paint(HWND hwnd, HDC dc) {
    Trackbar bar;
    if (!Bars().Read(hwnd, bar)) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    look::Fill(dc, client, COLOR_BTNFACE);
    const int width = client.right;
    look::SunkenEdge(dc, RECT{kMargin - 2, kChannelTop, width - kMargin + 2, kChannelTop + 4});
    // The end marks are added at paint time and not stored, so they follow the range when it
    // changes.
    std::vector<int> marks{bar.min};
    marks.insert(marks.end(), bar.ticks.begin(), bar.ticks.end());
    marks.push_back(bar.max);
    for (int mark : marks) {
        const int x = XOf(bar, width, mark);
        look::Fill(dc, RECT{x, kTickTop, x + 1, kTickTop + 4}, COLOR_BTNTEXT);
    }
    // Painted last so that the thumb covers the channel behind it.
    const RECT thumb = ThumbRect(bar, width);
    look::Fill(dc, thumb, COLOR_BTNFACE);
    look::RaisedEdge(dc, thumb);
}

}  // namespace

namespace internal {

LRESULT TrackbarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // For the messages whose wParam is a redraw flag: the state changes either way, and the flag
    // decides only about the repaint. The argument is evaluated first, so the change is made
    // before the repaint is requested.
    auto redraw = [&](LRESULT result) {
        if (wParam != 0) InvalidateRect(hwnd, nullptr, 0);
        return result;
    };
    switch (message) {
        case TBM_GETPOS:
            return Bars().Change(hwnd, LRESULT{0}, [](Trackbar& bar) { return LRESULT{bar.position}; });
        case TBM_GETRANGEMIN:
            return Bars().Change(hwnd, LRESULT{0}, [](Trackbar& bar) { return LRESULT{bar.min}; });
        case TBM_GETRANGEMAX:
            return Bars().Change(hwnd, LRESULT{0}, [](Trackbar& bar) { return LRESULT{bar.max}; });
        case TBM_SETPOS:
            return redraw(Bars().Change(hwnd, LRESULT{0}, [&](Trackbar& bar) {
                bar.position = Clamped(bar, static_cast<int>(lParam));
                return LRESULT{0};
            }));
        case TBM_SETRANGE:
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX:
            return redraw(Bars().Change(hwnd, LRESULT{0}, [&](Trackbar& bar) {
                if (message == TBM_SETRANGE) {
                    // Each half is read as a signed 16-bit number, so a low word of 0xFFF6 gives a
                    // minimum of -10. TBM_SETRANGEMIN and TBM_SETRANGEMAX take a full int instead.
                    bar.min = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
                    bar.max = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
                } else if (message == TBM_SETRANGEMIN) {
                    bar.min = static_cast<int>(lParam);
                } else {
                    bar.max = static_cast<int>(lParam);
                }
                // Restores the rule that the position lies in the range: at 80, a new range of
                // 0..50 pulls it to 50.
                bar.position = Clamped(bar, bar.position);
                return LRESULT{0};
            }));
        case TBM_SETTIC: {
            const LRESULT placed = Bars().Change(hwnd, LRESULT{0}, [&](Trackbar& bar) {
                const int at = static_cast<int>(lParam);
                if (at < bar.min || at > bar.max) return LRESULT{0};
                // Finds the first mark not below the new one, which is where it belongs: 20 goes
                // before 30 in {10, 30}. A mark already there is not added again, yet still counts
                // as placed.
                auto place = std::lower_bound(bar.ticks.begin(), bar.ticks.end(), at);
                if (place == bar.ticks.end() || *place != at) bar.ticks.insert(place, at);
                return LRESULT{1};
            });
            if (placed) InvalidateRect(hwnd, nullptr, 0);
            return placed;
        }
        case TBM_CLEARTICS:
            return redraw(Bars().Change(hwnd, LRESULT{0}, [](Trackbar& bar) {
                bar.ticks.clear();
                return LRESULT{0};
            }));
        case TBM_GETNUMTICS:
            // The two end marks are not in the list, hence the 2.
            return Bars().Change(hwnd, LRESULT{0},
                                 [](Trackbar& bar) { return static_cast<LRESULT>(bar.ticks.size() + 2); });
        case TBM_GETPTICS: {
            // The copy handed out lives with the calling thread until its next request.
            thread_local std::vector<DWORD> copy;
            // Emptied before the state is read, so an earlier pointer is out of date even when
            // this request returns null.
            copy.clear();
            Trackbar bar;
            if (!Bars().Read(hwnd, bar) || bar.ticks.empty()) return 0;
            for (int tick : bar.ticks) copy.push_back(static_cast<DWORD>(tick));
            return reinterpret_cast<LRESULT>(copy.data());
        }
        case TBM_GETTHUMBRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            Trackbar bar;
            if (rect != nullptr && Bars().Read(hwnd, bar)) *rect = ThumbRect(bar, Width(hwnd));
            return 0;
        }
        case WM_LBUTTONDOWN:
        // Handled like a first press, so the second of two quick clicks pages as well.
        case WM_LBUTTONDBLCLK:
            Press(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            Drag(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            EndDrag(hwnd);
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        // Without this, a drag whose capture went elsewhere would go on with the next mouse move
        // over the control.
        case WM_CAPTURECHANGED:
            EndDrag(hwnd);
            return 0;
        case WM_KEYDOWN: {
            Trackbar bar;
            if (!Bars().Read(hwnd, bar)) return 0;
            switch (wParam) {
                case VK_LEFT:
                case VK_UP:
                    // No range check is needed for any of these steps, because MoveTo clamps.
                    MoveTo(hwnd, bar.position - 1);
                    break;
                case VK_RIGHT:
                case VK_DOWN:
                    MoveTo(hwnd, bar.position + 1);
                    break;
                case VK_PRIOR:
                    MoveTo(hwnd, bar.position - PageOf(bar));
                    break;
                case VK_NEXT:
                    MoveTo(hwnd, bar.position + PageOf(bar));
                    break;
                case VK_HOME:
                    MoveTo(hwnd, bar.min);
                    break;
                case VK_END:
                    MoveTo(hwnd, bar.max);
                    break;
                default:
                    break;
            }
            return 0;
        }
        default:
            break;
    }
    // Creation, destruction and painting have no case above, so they go on to this shared tail,
    // which is given the state table and Paint.
    return ControlProcedureTail(Bars(), hwnd, message, wParam, lParam, &Paint);
}

}  // namespace internal

}  // namespace orv::platform::win
