/*
 * Implements both kinds of scroll bar, the child control of the class "ScrollBar" and the bars in
 * a window's own frame, on one set of geometry, hit-testing and painting helpers. Both are handled
 * as a ScrollBar value: a control's lives in the table behind Bars(), a standard bar's in its
 * window's record, from which it is copied out and written back. Mouse input becomes a Part
 * through LayoutOf and PartAt, and then a scroll request to the parent or to the window itself.
 * The stored position changes only through the Set functions at the end, so the thumb moves once
 * the receiver of a request answers with one of them. State is read and written under the mutex in
 * short steps, while messages are sent with the mutex free, because their handlers call back into
 * these functions.
 */
#include "platform/win/controls/scroll_bar.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/controls/scroll_bar_internal.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_relations.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;

namespace {

// The part of the bar a press landed on.
enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

// One bar's values as the helpers use them. `position` is what the owner has set, `trackPosition`
// what a dragged thumb stands for; the two differ during a drag until the owner adopts the tracked
// value.
struct ScrollBar {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int position = 0;
    int trackPosition = 0;
    bool disabled = false;  // an empty range given with SIF_DISABLENOSCROLL
    Part pressed = Part::None;
    int grabOffset = 0;  // from the thumb's start to the cursor, along the bar, while it is dragged
};

// Every scroll bar control's state, by window.
internal::ControlTable<ScrollBar>& Bars() {
    // Built on the first call, so it is ready whenever the first control is created.
    static internal::ControlTable<ScrollBar> bars;
    return bars;
}

// The highest position the range and page allow.
int TopPosition(const ScrollBar& bar) {
    // The page counts positions, so its last line rests on max: range 0..99 with page 10 gives 99
    // - 9 = 90. Pages 0 and 1 both give max. 64 bits are needed because the page is unsigned and
    // the difference can fall below the int range.
    const std::int64_t top = std::int64_t{bar.max} - std::max<std::int64_t>(std::int64_t{bar.page} - 1, 0);
    // Never below min, which also gives std::clamp in Clamped the ordered bounds it requires. A
    // page of 50 on 0..9 gives -40, raised to 0.
    return static_cast<int>(std::max<std::int64_t>(top, bar.min));
}

int Clamped(const ScrollBar& bar, int position) { return std::clamp(position, bar.min, TopPosition(bar)); }

// True for an empty or reversed range, and for a page that shows the whole of it. On 0..99 a page
// of 100 leaves nothing to scroll, while a page of 99 still leaves the positions 0 and 1.
bool NothingToScroll(const ScrollBar& bar) {
    return bar.max <= bar.min || std::int64_t{bar.page} > std::int64_t{bar.max} - bar.min;
}

// With the mutex held: the control's state, or null with the error set. Asking for a window's own
// bars ends the program: they do not exist here.
// The standard bars keep their values in the window's record and are copied through this one.
ScrollBar& StandardBarOf(internal::Window& window, int which) {
    // One view per thread, overwritten by the next call on that thread, so the reference must not
    // be kept across another lookup. Changes to it reach the window only through StoreStandardBar.
    thread_local ScrollBar view;
    const auto& bar = window.standardBars[which];
    view = ScrollBar{bar.min,     bar.max, bar.page, bar.position, bar.dragging ? bar.trackPosition : bar.position,
                     bar.disabled};
    // The record knows only whether the thumb is being dragged, so a standard bar's `pressed` is
    // either Thumb or None.
    view.pressed = bar.dragging ? Part::Thumb : Part::None;
    view.grabOffset = bar.grabOffset;
    return view;
}

// Writes a changed view back to the window's record, with the mutex held. Any pressed part other
// than the thumb is stored as no drag.
void StoreStandardBar(internal::Window& window, int which, const ScrollBar& bar) {
    window.standardBars[which] = {bar.min,        bar.max,          bar.page,
                                  bar.position,   bar.disabled,     bar.pressed == Part::Thumb,
                                  bar.grabOffset, bar.trackPosition};
}

// Finds the bar a call is about; the caller holds the mutex. For SB_CTL the result is the live
// table entry and `standard` is left alone. For a standard bar the result is the thread's view and
// `standard` receives the window, which tells the caller that it must store the view back after a
// change. Null comes with the last error set.
ScrollBar* FindBar(State& state, HWND hwnd, int which, internal::Window** standard = nullptr) {
    if (which != SB_CTL && which != SB_HORZ && which != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    internal::Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return nullptr;
    if (which != SB_CTL) {
        if (standard != nullptr) *standard = window;
        return &StandardBarOf(*window, which);
    }
    ScrollBar* bar = Bars().FindHeld(hwnd);
    // The window exists but has no entry in the table, so it is no scroll bar control.
    if (bar == nullptr) SetLastError(ERROR_NO_SCROLLBARS);
    return bar;
}

void Redraw(HWND hwnd, BOOL redraw) {
    if (redraw) InvalidateRect(hwnd, nullptr, 1);
}

// A standard bar lies in the frame, which is painted again.
void RedrawBar(HWND hwnd, int which, BOOL redraw) {
    if (which == SB_CTL)
        Redraw(hwnd, redraw);
    else if (redraw)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

bool IsVertical(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// Where the parts lie along the bar: the two arrow buttons at the ends, the track between them and
// the thumb on the track at the position's share of it (none when the track cannot hold one).
struct Layout {
    int length = 0;
    int arrow = 0;
    // Measured from the start of the bar, so it includes the first arrow button.
    int thumbStart = 0;
    int thumbSize = 0;  // 0: no thumb
    int Track() const { return length - 2 * arrow; }
};

// Computes where the parts lie for a bar of this length. With 16-pixel metrics, length 100, range
// 0..99, page 10 and position 45: the arrows take 16 each and the track is 68. The thumb's share
// is 68 * 10 / 100 = 6, raised to 8. It starts at 16 + (68 - 8) * 45 / 90 = 46.
Layout LayoutOf(const ScrollBar& bar, int length, bool vertical) {
    Layout layout;
    layout.length = length;
    // Capped at half the length so that the buttons never overlap and the track is never negative:
    // a bar of 20 gets two buttons of 10 and no track.
    layout.arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
    const int track = layout.Track();
    // Without a thumb the arrow buttons remain, but PartAt finds nothing on the track. This return
    // also keeps the divisor below above zero.
    if (bar.disabled || NothingToScroll(bar)) return layout;
    int thumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (bar.page > 0) {
        const std::int64_t size = std::int64_t{track} * bar.page / (std::int64_t{bar.max} - bar.min + 1);
        // A proportional thumb never gets smaller than half the system's thumb size, so a tiny
        // page in a huge range can still be grabbed.
        thumb = static_cast<int>(std::max<std::int64_t>(size, thumb / 2));
    }
    if (thumb > track) return layout;
    layout.thumbSize = thumb;
    const std::int64_t span = std::int64_t{TopPosition(bar)} - bar.min;
    // The thumb has only the track less its own size to travel, and that distance stands for min
    // to the top position. The product is taken in 64 bits because a wide range times the pixels
    // would overflow an int.
    const std::int64_t offset = span > 0 ? (std::int64_t{track} - thumb) * (bar.position - bar.min) / span : 0;
    layout.thumbStart = layout.arrow + static_cast<int>(offset);
    return layout;
}

// The control's length and the cursor's place along it, from a client point.
int Along(HWND hwnd, POINT point) { return IsVertical(hwnd) ? point.y : point.x; }
int LengthOf(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return IsVertical(hwnd) ? client.bottom : client.right;
}

// Ranges include their start and exclude their end, so neighbouring parts never share a pixel. The
// thumb test comes before the page tests because without a thumb there is no before or after it.
Part PartAt(const Layout& layout, int at) {
    if (at < 0 || at >= layout.length) return Part::None;
    if (at < layout.arrow) return Part::LineUp;
    if (at >= layout.length - layout.arrow) return Part::LineDown;
    if (layout.thumbSize == 0) return Part::None;
    if (at < layout.thumbStart) return Part::PageUp;
    if (at >= layout.thumbStart + layout.thumbSize) return Part::PageDown;
    return Part::Thumb;
}

// The position that a thumb starting at `thumbStart` stands for.
int PositionOfThumb(const ScrollBar& bar, const Layout& layout, int thumbStart) {
    // The inverse of the thumb's place in LayoutOf, using the layout's arrow, track and thumb size
    // but not its thumbStart. With the numbers there, a thumb at 46 is 30 pixels into a room of
    // 60, and (90 * 30 + 30) / 60 gives 45. Adding half the room rounds to the nearest position.
    const int room = layout.Track() - layout.thumbSize;
    // A cursor dragged past either end holds the thumb at that end.
    const int offset = std::clamp(thumbStart - layout.arrow, 0, std::max(room, 0));
    const std::int64_t span = std::int64_t{TopPosition(bar)} - bar.min;
    if (room <= 0 || span <= 0) return bar.min;
    return bar.min + static_cast<int>((span * offset + room / 2) / room);
}

// Sends one request to the control's parent and waits until it is handled. The parent may call
// SetScrollPos from inside it, which takes the mutex, so this must not be called with the mutex
// held. Only the low 16 bits of the position fit in wParam: 70000 arrives as 4464.
void Tell(HWND hwnd, WORD request, int position = 0) {
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) return;
    SendMessage(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(request, static_cast<unsigned>(position)), reinterpret_cast<LPARAM>(hwnd));
}

// A copy of the control's state, taken under the mutex; false when the control is gone.
bool Snapshot(HWND hwnd, ScrollBar& copy) { return Bars().Read(hwnd, copy); }

// Changes the live entry, which a Snapshot copy cannot do. Callers work out their new values from
// a snapshot first and store them here.
template <typename Change>
void Update(HWND hwnd, Change change) {
    Bars().Change(hwnd, false, [&](ScrollBar& bar) {
        change(bar);
        return true;
    });
}

// Starts a press: finds the part, records it, takes the capture and sends the request. A press
// that hits no part leaves the state and the capture untouched.
void Press(HWND hwnd, POINT point) {
    ScrollBar bar;
    if (!Snapshot(hwnd, bar) || bar.disabled) return;
    const Layout layout = LayoutOf(bar, LengthOf(hwnd), IsVertical(hwnd));
    const int at = Along(hwnd, point);
    const Part part = PartAt(layout, at);
    if (part == Part::None) return;
    // Recorded before the capture is taken and the parent told, so that whatever runs inside those
    // calls already sees the press.
    Update(hwnd, [&](ScrollBar& b) {
        b.pressed = part;
        // Keeps the thumb from jumping to the cursor. A press at 50 on a thumb starting at 46
        // stores 4; a move to 56 then puts the thumb's start at 52, which stands for position 54
        // in the example of LayoutOf.
        b.grabOffset = at - layout.thumbStart;
        // Starting from the current position means that a move which does not change it sends
        // nothing.
        b.trackPosition = b.position;
    });
    SetCapture(hwnd);
    switch (part) {
        case Part::LineUp:
            Tell(hwnd, SB_LINEUP);
            break;
        case Part::LineDown:
            Tell(hwnd, SB_LINEDOWN);
            break;
        case Part::PageUp:
            Tell(hwnd, SB_PAGEUP);
            break;
        case Part::PageDown:
            Tell(hwnd, SB_PAGEDOWN);
            break;
        default:
            break;  // the thumb waits for the cursor to move
    }
}

void Drag(HWND hwnd, POINT point) {
    ScrollBar bar;
    if (!Snapshot(hwnd, bar) || bar.pressed != Part::Thumb) return;
    // Laid out afresh on each move, so a range or page the parent changes during the drag takes
    // effect at once.
    const Layout layout = LayoutOf(bar, LengthOf(hwnd), IsVertical(hwnd));
    const int track = PositionOfThumb(bar, layout, Along(hwnd, point) - bar.grabOffset);
    if (track == bar.trackPosition) return;
    // Stored before the parent is told, because it may read the full value with SIF_TRACKPOS while
    // handling the request.
    Update(hwnd, [&](ScrollBar& b) { b.trackPosition = track; });
    Tell(hwnd, SB_THUMBTRACK, track);
}

// Ends a press in a fixed order: final thumb position, press cleared, capture given up,
// SB_ENDSCROLL. A button release without a press, or after the capture was lost, does nothing.
void Release(HWND hwnd) {
    ScrollBar bar;
    if (!Snapshot(hwnd, bar) || bar.pressed == Part::None) return;
    // The parent reads the thumb's 32-bit position (SIF_TRACKPOS) while SB_THUMBPOSITION is handled.
    if (bar.pressed == Part::Thumb) Tell(hwnd, SB_THUMBPOSITION, bar.trackPosition);
    Update(hwnd, [](ScrollBar& b) { b.pressed = Part::None; });
    // The parent may have moved the capture to another window while handling SB_THUMBPOSITION;
    // that capture must stay.
    if (GetCapture() == hwnd) ReleaseCapture();
    Tell(hwnd, SB_ENDSCROLL);
}

// The classic look: the track dithered in the highlight and face colours, buttons and thumb as
// raised faces, and a small triangle on each button pointing away from the track (grey while
// disabled).
void FillPart(HDC dc, RECT rect, int colour) { FillRect(dc, &rect, GetSysColorBrush(colour)); }

void PaintTrack(HDC dc, RECT rect) {
    auto pixel = [](int colour) {
        const COLORREF c = GetSysColor(colour);
        // A COLORREF holds red in its lowest byte, while a 32-bit bitmap pixel holds blue there,
        // so the two are swapped.
        return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 |
               GetBValue(c);
    };
    // An 8 by 8 checkerboard: column plus row odd gives the highlight colour, even the scroll bar
    // colour. Pixels 1 and 8 are therefore light, 0 and 9 are not.
    std::uint32_t bits[8 * 8];
    for (int i = 0; i < 64; ++i)
        bits[i] = ((i % 8 + i / 8) % 2) != 0 ? pixel(COLOR_BTNHIGHLIGHT) : pixel(COLOR_SCROLLBAR);
    HBITMAP pattern = CreateBitmap(8, 8, 1, 32, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    FillRect(dc, &rect, brush);
    // Both objects are made anew for each paint and must be deleted here, or every repaint would
    // leak two GDI handles.
    DeleteObject(brush);
    DeleteObject(pattern);
}

void PaintFace(HDC dc, RECT rect) {
    FillPart(dc, rect, COLOR_BTNFACE);
    FillPart(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, COLOR_BTNHIGHLIGHT);
    FillPart(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, COLOR_BTNHIGHLIGHT);
    // The shadow edges are drawn after the highlights, so they own the shared corners at the
    // bottom left and top right.
    FillPart(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, COLOR_BTNSHADOW);
    FillPart(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, COLOR_BTNSHADOW);
}

void PaintArrow(HDC dc, RECT button, bool vertical, bool towardsStart, int colour) {
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    for (int row = 0; row < 4; ++row) {
        // Both directions cover steps -2 to 1 around the centre. Towards the start the point lies
        // at -2 and the row 7 pixels wide at 1; the other way round, the point lies at 1 and the
        // wide row at -2.
        const int step = towardsStart ? row - 2 : 1 - row;  // the point first, then wider rows
        if (vertical)
            FillPart(dc, RECT{cx - row, cy + step, cx + row + 1, cy + step + 1}, colour);
        else
            FillPart(dc, RECT{cx + step, cy - row, cx + step + 1, cy + row + 1}, colour);
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc == nullptr) return;
    ScrollBar bar;
    // Even when the state is gone, the paint begun above must still be ended.
    if (Snapshot(hwnd, bar)) {
        const bool vertical = IsVertical(hwnd);
        RECT client{};
        GetClientRect(hwnd, &client);
        const Layout layout = LayoutOf(bar, vertical ? client.bottom : client.right, vertical);
        // Turns a stretch along the bar into a rectangle over its full breadth, so the rest of the
        // painting is the same for both directions.
        auto span = [&](int from, int to) {
            return vertical ? RECT{0, from, client.right, to} : RECT{from, 0, to, client.bottom};
        };
        PaintTrack(dc, span(layout.arrow, layout.length - layout.arrow));
        const RECT first = span(0, layout.arrow);
        const RECT last = span(layout.length - layout.arrow, layout.length);
        // The arrows are grey whenever the layout has no thumb: for a disabled bar, for nothing to
        // scroll, and for a track too short to hold one.
        const int glyph = layout.thumbSize > 0 ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
        for (const RECT& button : {first, last}) PaintFace(dc, button);
        PaintArrow(dc, first, vertical, true, glyph);
        PaintArrow(dc, last, vertical, false, glyph);
        // Drawn over the track at the stored position, not at the tracked one, so a dragged thumb
        // moves on screen only when the parent sets the position.
        if (layout.thumbSize > 0) PaintFace(dc, span(layout.thumbStart, layout.thumbStart + layout.thumbSize));
    }
    EndPaint(hwnd, &paint);
}

// The coordinates are signed: with the capture held, a cursor left of or above the window gives
// negative values.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

namespace internal {

LRESULT ScrollBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            // The entry must exist before later messages look for it. The message goes on to the
            // default procedure, whose result decides whether creation continues.
            Bars().Add(hwnd);
            break;
        case WM_NCDESTROY:
            Bars().Remove(hwnd);
            break;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair can arrive as a double click; handled as a press, fast
        // clicking on an arrow loses no step.
        case WM_LBUTTONDBLCLK:
            Press(hwnd, PointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            Drag(hwnd, PointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
            Release(hwnd);
            return 0;
        // Giving up the capture in Release also leads here, by which time the press is already
        // cleared.
        case WM_CAPTURECHANGED:
            // The press ends without a word to the parent when another window takes the mouse.
            if (reinterpret_cast<HWND>(lParam) != hwnd) Update(hwnd, [](ScrollBar& b) { b.pressed = Part::None; });
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

// The rectangle of a window's standard bar in window coordinates, beside the client area.
RECT StandardBarRect(const RECT& client, int which) {
    if (which == SB_VERT)
        return RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    return RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

// Copies the bar and the window's style in one locked step, so that callers can then measure,
// paint and send messages without the mutex. False when the window is gone.
bool StandardBarState(HWND hwnd, int which, ScrollBar& copy, DWORD& style) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    internal::Window* window = internal::FindWindowRecord(state, hwnd);
    if (window == nullptr) return false;
    copy = StandardBarOf(*window, which);
    style = window->style;
    return true;
}

// Reads, changes and stores the bar under a single lock, so no other thread's change is lost in
// between. The change must not call anything that takes this mutex, which cannot be locked twice
// by one thread.
template <typename Change>
void UpdateStandardBar(HWND hwnd, int which, Change change) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    internal::Window* window = internal::FindWindowRecord(state, hwnd);
    if (window == nullptr) return;
    ScrollBar bar = StandardBarOf(*window, which);
    change(bar);
    StoreStandardBar(*window, which, bar);
}

// Paints a bar's buttons, track and thumb over the rectangle (device coordinates of the DC).
void PaintBar(HDC dc, const ScrollBar& bar, const RECT& rect, bool vertical) {
    // The frame's counterpart of Paint: the same steps, but offset by the rectangle's corner, as
    // the DC covers more than the bar.
    const int length = vertical ? RectHeight(rect) : RectWidth(rect);
    const Layout layout = LayoutOf(bar, length, vertical);
    auto span = [&](int from, int to) {
        return vertical ? RECT{rect.left, rect.top + from, rect.right, rect.top + to}
                        : RECT{rect.left + from, rect.top, rect.left + to, rect.bottom};
    };
    PaintTrack(dc, span(layout.arrow, layout.length - layout.arrow));
    const RECT first = span(0, layout.arrow);
    const RECT last = span(layout.length - layout.arrow, layout.length);
    const int glyph = layout.thumbSize > 0 ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    for (const RECT& button : {first, last}) PaintFace(dc, button);
    PaintArrow(dc, first, vertical, true, glyph);
    PaintArrow(dc, last, vertical, false, glyph);
    if (layout.thumbSize > 0) PaintFace(dc, span(layout.thumbStart, layout.thumbStart + layout.thumbSize));
}

}  // namespace

// Paints the bars that the window's style asks for. `client` is the client area in the DC's
// coordinates, since each bar is placed against its right or bottom edge.
void PaintStandardScrollBars(HWND hwnd, HDC dc, const RECT& client) {
    for (int which : {SB_HORZ, SB_VERT}) {
        ScrollBar bar;
        DWORD style = 0;
        if (!StandardBarState(hwnd, which, bar, style)) return;
        if (!(style & (which == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
        PaintBar(dc, bar, StandardBarRect(client, which), which == SB_VERT);
    }
}

// Handles a press on a frame bar at a screen point. An arrow or track press is finished here at
// once, with its request followed by SB_ENDSCROLL; only a thumb press takes the capture and goes
// on in TrackStandardScrollBar.
void PressStandardScrollBar(HWND hwnd, int which, POINT screen) {
    ScrollBar bar;
    DWORD style = 0;
    if (!StandardBarState(hwnd, which, bar, style) || bar.disabled) return;
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The client area relative to the window's corner. For a window at (100, 100) whose 300 by 200
    // client area begins at (104, 123) this is 4, 23, 304, 223, so the vertical bar starts at x
    // 304 and a press at screen y 150 lies 150 - 100 - 23 = 27 along it.
    const RECT inWindow{origin.x - outer.left, origin.y - outer.top, origin.x - outer.left + client.right,
                        origin.y - outer.top + client.bottom};
    const RECT rect = StandardBarRect(inWindow, which);
    const bool vertical = which == SB_VERT;
    const Layout layout = LayoutOf(bar, vertical ? RectHeight(rect) : RectWidth(rect), vertical);
    const int at = vertical ? screen.y - outer.top - rect.top : screen.x - outer.left - rect.left;
    WORD request = SB_ENDSCROLL;
    switch (PartAt(layout, at)) {
        case Part::LineUp:
            request = SB_LINEUP;
            break;
        case Part::LineDown:
            request = SB_LINEDOWN;
            break;
        case Part::PageUp:
            request = SB_PAGEUP;
            break;
        case Part::PageDown:
            request = SB_PAGEDOWN;
            break;
        case Part::Thumb:
            // The thumb follows the cursor until the release (TrackStandardScrollBar).
            UpdateStandardBar(hwnd, which, [&](ScrollBar& b) {
                b.pressed = Part::Thumb;
                b.grabOffset = at - layout.thumbStart;
                b.trackPosition = b.position;
            });
            SetCapture(hwnd);
            return;
        default:
            return;
    }
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(hwnd, message, MAKEWPARAM(request, 0), 0);
    // The handler of the first message may have destroyed the window.
    if (IsWindow(hwnd)) SendMessage(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// Carries on a thumb drag begun by PressStandardScrollBar, and returns true when a message
// belonged to one. Any message other than WM_CAPTURECHANGED and WM_LBUTTONUP is taken as a mouse
// move with a client point in lParam, so callers must pass no other kind.
bool TrackStandardScrollBar(HWND hwnd, UINT message, LPARAM lParam) {
    for (int which : {SB_HORZ, SB_VERT}) {
        ScrollBar bar;
        DWORD style = 0;
        if (!StandardBarState(hwnd, which, bar, style) || bar.pressed != Part::Thumb) continue;
        const bool vertical = which == SB_VERT;
        const UINT scroll = vertical ? WM_VSCROLL : WM_HSCROLL;
        if (message == WM_CAPTURECHANGED) {
            if (reinterpret_cast<HWND>(lParam) != hwnd)
                UpdateStandardBar(hwnd, which, [](ScrollBar& b) { b.pressed = Part::None; });
            return true;
        }
        if (message == WM_LBUTTONUP) {
            // SIF_TRACKPOS still reads the thumb while SB_THUMBPOSITION is handled.
            SendMessage(hwnd, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(bar.trackPosition)), 0);
            // Cleared before the capture is released, so the resulting WM_CAPTURECHANGED no longer
            // finds a drag here.
            UpdateStandardBar(hwnd, which, [](ScrollBar& b) { b.pressed = Part::None; });
            if (GetCapture() == hwnd) ReleaseCapture();
            if (IsWindow(hwnd)) SendMessage(hwnd, scroll, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            return true;
        }
        // A move: the cursor's place along the bar, from the client point.
        RECT client{};
        GetClientRect(hwnd, &client);
        // The client area starts at 0, 0 in its own coordinates, so the bar lies just outside it.
        // The distance along the bar is the same as the one measured at the press, which keeps
        // grabOffset valid.
        const RECT rect = StandardBarRect(RECT{0, 0, client.right, client.bottom}, which);
        const int at = vertical ? GET_Y_LPARAM(lParam) - rect.top : GET_X_LPARAM(lParam) - rect.left;
        const Layout layout = LayoutOf(bar, vertical ? RectHeight(rect) : RectWidth(rect), vertical);
        const int track = PositionOfThumb(bar, layout, at - bar.grabOffset);
        // Still part of the drag, so the message counts as handled although nothing is sent.
        if (track == bar.trackPosition) return true;
        UpdateStandardBar(hwnd, which, [&](ScrollBar& b) { b.trackPosition = track; });
        SendMessage(hwnd, scroll, MAKEWPARAM(SB_THUMBTRACK, static_cast<unsigned>(track)), 0);
        return true;
    }
    return false;
}

}  // namespace internal

// Applies range, page and position in that order, because each limits the next. The mutex is held
// only in the inner block, so the redraw runs after it is released.
int SetScrollInfo(HWND hwnd, int which, const SCROLLINFO* info, BOOL redraw) {
    int position = 0;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (info == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        internal::Window* standard = nullptr;
        ScrollBar* bar = FindBar(state, hwnd, which, &standard);
        if (bar == nullptr) return 0;
        if (info->fMask & SIF_RANGE) {
            bar->min = info->nMin;
            bar->max = info->nMax;
        }
        if (info->fMask & SIF_PAGE) {
            // A reversed range has size 0, which forces the page to 0. On 0..99 a page of 200
            // becomes 100.
            const std::int64_t size = std::max<std::int64_t>(std::int64_t{bar->max} - bar->min + 1, 0);
            bar->page = static_cast<UINT>(std::min<std::int64_t>(info->nPage, size));
        }
        if (info->fMask & SIF_POS) bar->position = info->nPos;
        // Done even when the mask does not name the position, since a new range or page can leave
        // the old one out of bounds.
        bar->position = Clamped(*bar, bar->position);
        // A usable range always enables the bar. An empty one disables it only on request; without
        // the flag the earlier state stays.
        if (!NothingToScroll(*bar))
            bar->disabled = false;
        else if (info->fMask & SIF_DISABLENOSCROLL)
            bar->disabled = true;
        position = bar->position;
        if (standard != nullptr) StoreStandardBar(*standard, which, *bar);
    }
    RedrawBar(hwnd, which, redraw);
    return position;
}

BOOL GetScrollInfo(HWND hwnd, int which, SCROLLINFO* info) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const ScrollBar* bar = FindBar(state, hwnd, which);
    if (bar == nullptr) return 0;
    if (info->fMask & SIF_RANGE) {
        info->nMin = bar->min;
        info->nMax = bar->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = bar->page;
    if (info->fMask & SIF_POS) info->nPos = bar->position;
    // Outside a drag the stored track position may be left over from the last one, so the current
    // position is given instead.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = bar->pressed == Part::Thumb ? bar->trackPosition : bar->position;
    return 1;
}

int SetScrollPos(HWND hwnd, int which, int position, BOOL redraw) {
    int previous = 0;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        internal::Window* standard = nullptr;
        ScrollBar* bar = FindBar(state, hwnd, which, &standard);
        if (bar == nullptr) return 0;
        previous = bar->position;
        // A drag in progress is not disturbed: trackPosition stays, and the next move is worked
        // out from the cursor.
        bar->position = Clamped(*bar, position);
        if (standard != nullptr) StoreStandardBar(*standard, which, *bar);
    }
    RedrawBar(hwnd, which, redraw);
    return previous;
}

// A result of 0 can be a real position or a failed lookup.
int GetScrollPos(HWND hwnd, int which) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const ScrollBar* bar = FindBar(state, hwnd, which);
    return bar != nullptr ? bar->position : 0;
}

BOOL SetScrollRange(HWND hwnd, int which, int min, int max, BOOL redraw) {
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        internal::Window* standard = nullptr;
        ScrollBar* bar = FindBar(state, hwnd, which, &standard);
        if (bar == nullptr) return 0;
        // Taken in 64 bits so that the test itself cannot overflow: -2000000000 to 2000000000
        // spans 4000000000 and is refused. The check comes before any change, so a refused call
        // leaves the bar as it was.
        if (std::int64_t{max} - min > INT32_MAX) {
            SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
            return 0;
        }
        bar->min = min;
        bar->max = max;
        bar->position = Clamped(*bar, bar->position);
        // This call can enable a bar but never disables one; only SetScrollInfo with
        // SIF_DISABLENOSCROLL does that.
        if (!NothingToScroll(*bar)) bar->disabled = false;
        if (standard != nullptr) StoreStandardBar(*standard, which, *bar);
    }
    RedrawBar(hwnd, which, redraw);
    return 1;
}

BOOL GetScrollRange(HWND hwnd, int which, int* min, int* max) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const ScrollBar* bar = FindBar(state, hwnd, which);
    if (bar == nullptr || min == nullptr || max == nullptr) {
        // A failed lookup has already set its own error, which must not be replaced.
        if (bar != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *min = bar->min;
    *max = bar->max;
    return 1;
}

}  // namespace orv::platform::win
