/*
 * Lets the user resize a frameless window by its client edges and move a window by its drag areas.
 * A button press starts one of the two drags and captures the mouse, each mouse move carries out a
 * step, and the release ends it. The window holds which drag is on (edgeDrag or draggedArea),
 * while the grab point, the edge stops and the drag offset live in the cells shared by all
 * windows. An area drag also changes the mouse limits, so it must end through EndAreaDrag, which
 * restores them. Edge arithmetic is done in screen coordinates, and ToPlacement converts to the
 * parent's for a child.
 */
#include "gui/windows/procedure/window_mouse.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/window_ports.h"
#include "host/app/loop/main_loop.h"
#include "host/app/state/host_state.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_relations.h"
#include "services/input/input_state.h"

namespace orv::gui {

namespace win = platform::win;
namespace input = services::input;

namespace {

// How far inside a client edge the cursor still grabs that edge.
constexpr int kEdgeBand = 6;

// Edge stops, in the order of the shared cells: shrink and grow for each edge.
constexpr int kLeftShrink = 0, kLeftGrow = 1, kTopShrink = 2, kTopGrow = 3, kRightShrink = 4, kRightGrow = 5,
              kBottomShrink = 6, kBottomGrow = 7;

bool IsChild(const CQuonWnd& window) {
    // Asks the system's style rather than the window's own flags, since it decides which
    // coordinates the system expects.
    return (win::GetWindowLongPtr(window.GetSafeHwnd(), win::GWL_STYLE) & win::WS_CHILD) != 0;
}

// The client rectangle as the geometry setters count it, on the screen.
win::RECT ClientOnScreen(const CQuonWnd& window) {
    win::RECT rect{};
    GetWindowRectangle(window, rect, true);
    // A child's rectangle comes in its parent's client coordinates and must be mapped; a top-level
    // window's is on the screen already.
    if (IsChild(window))
        win::MapWindowPoints(win::GetParent(window.GetSafeHwnd()), nullptr, reinterpret_cast<win::POINT*>(&rect), 2);
    return rect;
}

// A screen point in the coordinates the window's position is given in.
win::POINT ToPlacement(const CQuonWnd& window, win::POINT screen) {
    if (IsChild(window)) win::ScreenToClient(win::GetParent(window.GetSafeHwnd()), &screen);
    return screen;
}

// The cursor of a mouse message (client coordinates in lParam) on the screen.
win::POINT MessageCursor(const CQuonWnd& window, win::LPARAM lParam) {
    // The signed macros matter during a capture, when the cursor can be left of or above the
    // client area: -5 would read as 65531 through LOWORD.
    win::POINT point{win::GET_X_LPARAM(lParam), win::GET_Y_LPARAM(lParam)};
    win::ClientToScreen(window.GetSafeHwnd(), &point);
    return point;
}

// Sets the cursor's shape unless it has that shape already.
void ShowShape(win::HCURSOR cursor) {
    if (cursor != nullptr && win::GetCursor() != cursor) win::SetCursor(cursor);
}

win::HCURSOR CursorOfImage(WinImage* image) { return image != nullptr ? GetWindowPorts().imageCursor(image) : nullptr; }

// The sizing arrow for the edge bits under the cursor; null for none.
const char* EdgeShape(std::int16_t edges) {
    // EdgeBitsAt does not give opposite edges together, so single edges and the four corners are
    // all the cases there are; 0 falls to the default.
    switch (edges) {
        case kEdgeRight:
        case kEdgeLeft:
            return win::IDC_SIZEWE;
        case kEdgeTop:
        case kEdgeBottom:
            return win::IDC_SIZENS;
        case kEdgeRight | kEdgeBottom:
        case kEdgeLeft | kEdgeTop:
            return win::IDC_SIZENWSE;
        case kEdgeRight | kEdgeTop:
        case kEdgeLeft | kEdgeBottom:
            return win::IDC_SIZENESW;
        default:
            return nullptr;
    }
}

// The cursor over a window that no drag holds: a frameless window's sizing arrow at a client edge
// it may be resized by; else, inside the client area, the cursor of the drag area under it, the
// window's own cursor or the arrow.
void ChooseCursor(CQuonWnd& window, win::POINT screen) {
    // During a drag the shape stays, even when the cursor runs ahead of the window and leaves the
    // edge or area.
    if (window.edgeDrag != 0 || window.draggedArea != nullptr) return;
    if (const char* edge = EdgeShape(EdgeBitsAt(window, screen))) {
        ShowShape(win::LoadCursor(nullptr, edge));
        return;
    }
    win::HWND hwnd = window.GetSafeHwnd();
    win::POINT client = screen;
    win::ScreenToClient(hwnd, &client);
    win::RECT area{};
    win::GetClientRect(hwnd, &area);
    // Outside the client area, on the frame or caption, the shape is left to the system.
    if (client.x < area.left || client.x >= area.right || client.y < area.top || client.y >= area.bottom) return;
    win::HCURSOR cursor = nullptr;
    if (const DragArea* under = DragAreaAt(window, client)) cursor = CursorOfImage(under->cursorImage);
    // Reached also when a drag area lies under the cursor but brings no cursor of its own.
    if (cursor == nullptr) cursor = CursorOfImage(window.cursorImage);
    ShowShape(cursor != nullptr ? cursor : win::LoadCursor(nullptr, win::IDC_ARROW));
}

// An edge about to pass one of its stops is put on the stop: `shrinking` is the direction in
// which the edge's coordinate grows as the window gets smaller.
std::int32_t ApplyStops(std::int32_t edge, std::int32_t shrinkStop, std::int32_t growStop, bool shrinkIsIncreasing) {
    // A stop of -1 means none. For a left edge with shrink stop 300 and grow stop 100, 320 becomes
    // 300 and 80 becomes 100; for a right edge the comparisons are reversed.
    if (shrinkIsIncreasing) {
        if (shrinkStop != -1 && edge > shrinkStop) edge = shrinkStop;
        if (growStop != -1 && edge < growStop) edge = growStop;
    } else {
        if (shrinkStop != -1 && edge < shrinkStop) edge = shrinkStop;
        if (growStop != -1 && edge > growStop) edge = growStop;
    }
    return edge;
}

// Sizes the window to `wanted` (client width or height) and returns the size it took. When the
// system refused, the edge's stop is remembered where the edge ended: the shrink stop when the
// window stayed larger than asked, else the grow stop.
std::int32_t SizeAndRemember(CQuonWnd& window, bool horizontal, std::int32_t wanted, std::int32_t fixedEdge,
                             bool movingEdgeIsLow, int shrinkStop, int growStop) {
    if (horizontal)
        SetWindowWidth(window, wanted, true);
    else
        SetWindowHeight(window, wanted, true);
    // Measured again, because the system or the window's own size limits may have changed the size
    // asked for.
    const win::RECT now = ClientOnScreen(window);
    const std::int32_t achieved = horizontal ? RectWidth(now) : RectHeight(now);
    if (achieved != wanted) {
        // With the right edge fixed at 500, a wanted width of 100 and an achieved one of 150, the
        // left edge ended at 350, which becomes the shrink stop. The next step holds the left edge
        // there instead of asking in vain again.
        const std::int32_t reached = movingEdgeIsLow ? fixedEdge - achieved : fixedEdge + achieved;
        Gui().edgeStops[achieved > wanted ? shrinkStop : growStop] = reached;
    }
    return achieved;
}

// Works out the wanted edges first, all from the state at the grab, then applies them one by one.
// Starting from the grab and not from the last step keeps rounding or refused sizes from adding
// up, and the edge finds its way back under the cursor.
void EdgeDragStep(CQuonWnd& window, win::POINT cursor) {
    GuiCells& gui = Gui();
    const win::RECT grab = gui.grabClient;
    const std::int32_t* stops = gui.edgeStops;
    const win::RECT current = ClientOnScreen(window);
    win::RECT wanted = current;
    const int edges = window.edgeDrag;
    if (edges & kEdgeLeft) {
        // Keeps the cursor's distance from the edge: grabbed at 103 with the edge at 100, a cursor
        // at 90 puts the edge at 87.
        std::int32_t left = cursor.x + (grab.left - gui.grabCursor.x);
        // The left edge stops short of the right one by the minimum size, so the rectangle cannot
        // turn over.
        if (left > grab.right - kEdgeDragMinimumSize) left = grab.right - kEdgeDragMinimumSize;
        wanted.left = ApplyStops(left, stops[kLeftShrink], stops[kLeftGrow], true);
    }
    if (edges & kEdgeTop) {
        std::int32_t top = cursor.y + (grab.top - gui.grabCursor.y);
        if (top > grab.bottom - kEdgeDragMinimumSize) top = grab.bottom - kEdgeDragMinimumSize;
        wanted.top = ApplyStops(top, stops[kTopShrink], stops[kTopGrow], true);
    }
    if (edges & kEdgeRight) {
        // With a client from 100 to 400 grabbed at 398, a cursor at 420 gives a width of 322 and a
        // right edge at 422.
        std::int32_t width = cursor.x + (RectWidth(grab)) - gui.grabCursor.x;
        if (width < kEdgeDragMinimumSize) width = kEdgeDragMinimumSize;
        wanted.right = ApplyStops(grab.left + width, stops[kRightShrink], stops[kRightGrow], false);
    }
    if (edges & kEdgeBottom) {
        std::int32_t height = cursor.y + (RectHeight(grab)) - gui.grabCursor.y;
        if (height < kEdgeDragMinimumSize) height = kEdgeDragMinimumSize;
        wanted.bottom = ApplyStops(grab.top + height, stops[kBottomShrink], stops[kBottomGrow], false);
    }
    // Without a change, as when a stop holds the edge, the costly repainting below is skipped and
    // the window does not flicker.
    if (wanted == current) return;

    win::HWND hwnd = window.GetSafeHwnd();
    win::RECT oldOuter{};
    // Must be read before the sizing; afterwards the area that the window gives up is no longer
    // known.
    win::GetWindowRect(hwnd, &oldOuter);
    win::InvalidateRect(hwnd, nullptr, 1);
    // Drawing is off while the window is sized and then moved, or the state in between would show.
    win::SendMessage(hwnd, win::WM_SETREDRAW, 0, 0);
    if (edges & kEdgeLeft) {
        const std::int32_t width =
            SizeAndRemember(window, true, current.right - wanted.left, current.right, true, kLeftShrink, kLeftGrow);
        // The position follows from the width achieved, not from the one wanted, so the right edge
        // stays put even when the system refused: right 400 and width 150 give 250.
        SetWindowPosX(window, ToPlacement(window, win::POINT{current.right - width, 0}).x, true);
    }
    if (edges & kEdgeTop) {
        const std::int32_t height =
            SizeAndRemember(window, false, current.bottom - wanted.top, current.bottom, true, kTopShrink, kTopGrow);
        SetWindowPosY(window, ToPlacement(window, win::POINT{0, current.bottom - height}).y, true);
    }
    // The right and bottom edges need no move, as the window's top-left corner stays.
    if (edges & kEdgeRight)
        SizeAndRemember(window, true, wanted.right - current.left, current.left, false, kRightShrink, kRightGrow);
    if (edges & kEdgeBottom)
        SizeAndRemember(window, false, wanted.bottom - current.top, current.top, false, kBottomShrink, kBottomGrow);
    win::SendMessage(hwnd, win::WM_SETREDRAW, 1, 0);
    // Turning drawing on again repaints nothing by itself, so the window, its frame and its
    // children are redrawn here.
    win::RedrawWindow(
        hwnd, nullptr, nullptr,
        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
    // What the window covered before shows again.
    if (IsChild(window)) {
        win::HWND parent = win::GetParent(hwnd);
        // InvalidateRect takes the parent's client coordinates, while GetWindowRect gave screen
        // ones.
        win::MapWindowPoints(nullptr, parent, reinterpret_cast<win::POINT*>(&oldOuter), 2);
        win::InvalidateRect(parent, &oldOuter, 1);
    } else {
        win::RedrawWindow(win::GetDesktopWindow(), &oldOuter, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN);
    }
}

// Expects draggedArea to be set, which HandleDragMouseMove checks before the call.
void AreaDragStep(CQuonWnd& window, win::POINT screen) {
    ShowShape(CursorOfImage(window.draggedArea->cursorImage));
    const win::POINT cursor = ToPlacement(window, screen);
    const win::POINT offset = Gui().dragOffset;
    const std::int32_t x = cursor.x + offset.x;
    const std::int32_t y = cursor.y + offset.y;
    host::HostState& host = host::Host();
    // The step runs between mouse moves so that sound and network go on during a long drag, except
    // when the host pauses for moves or is inside program code.
    if (!host.pauseOnSizeMove && !host.inProgramCode) host::RunSoundAndNetworkStep(true, true, true);
    win::HWND hwnd = window.GetSafeHwnd();
    win::RECT outer{};
    // Read after the host's step, so a move made during that step is taken into account.
    win::GetWindowRect(hwnd, &outer);
    const win::POINT at = ToPlacement(window, win::POINT{outer.left, outer.top});
    // A window already in place is not moved again, unless pauseOnSizeMove is set.
    if (at.x != x || at.y != y || host.pauseOnSizeMove)
        win::SetWindowPos(hwnd, win::HWND_TOP, x, y, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_NOOWNERZORDER);
}

void StartAreaDrag(CQuonWnd& window, DragArea& area, win::POINT cursor) {
    win::HWND hwnd = window.GetSafeHwnd();
    // With the capture, moves and the release still reach this window when the cursor leaves it.
    win::SetCapture(hwnd);
    window.draggedArea = &area;
    win::RECT outer{};
    win::GetWindowRect(hwnd, &outer);
    const win::POINT at = ToPlacement(window, win::POINT{outer.left, outer.top});
    const win::POINT grab = ToPlacement(window, cursor);
    // A window at 100, 50 grabbed at 130, 60 gives -30, -10; a cursor at 200, 100 then puts the
    // window at 170, 90.
    Gui().dragOffset = win::POINT{at.x - grab.x, at.y - grab.y};
    // Saved for top-level windows too, since EndAreaDrag restores the four limits without asking
    // which kind of window it was.
    input::SaveMouseLimitLowX(input::QueryMouseLimitLowX());
    input::SaveMouseLimitHighX(input::QueryMouseLimitHighX());
    input::SaveMouseLimitLowY(input::QueryMouseLimitLowY());
    input::SaveMouseLimitHighY(input::QueryMouseLimitHighY());
    if (!IsChild(window)) return;
    // A child's drag keeps the mouse inside the parent's client area.
    win::HWND parent = win::GetParent(hwnd);
    win::RECT band{};
    win::GetClientRect(parent, &band);
    win::MapWindowPoints(parent, nullptr, reinterpret_cast<win::POINT*>(&band), 2);
    input::StoreMouseLimitLowX(band.left);
    // The rectangle's right and bottom lie just outside the area, so a band from 0 to 800 allows 0
    // to 799.
    input::StoreMouseLimitHighX(band.right - 1);
    input::StoreMouseLimitLowY(band.top);
    input::StoreMouseLimitHighY(band.bottom - 1);
}

}  // namespace

// Each axis is tested by itself and the other coordinate is not checked, so the point should be
// that of a mouse message to this window.
std::int16_t EdgeBitsAt(const CQuonWnd& window, win::POINT screen) {
    if (!(window.flags & kWindowFrameless)) return 0;
    const bool horizontal = !(window.flags & kWindowNoSizeX);
    const bool vertical = !(window.flags & kWindowNoSizeY);
    const win::RECT client = ClientOnScreen(window);
    std::int16_t bits = 0;
    // Distances of 0 to 6 pixels inward from each edge.
    if (horizontal) {
        // For a client from 100 to 400, x 394..400 is the right edge and 100..106 the left. In a
        // window so narrow that the bands overlap, the right edge wins.
        if (screen.x <= client.right && screen.x >= client.right - kEdgeBand)
            bits |= kEdgeRight;
        else if (screen.x >= client.left && screen.x <= client.left + kEdgeBand)
            bits |= kEdgeLeft;
    }
    if (vertical) {
        if (screen.y >= client.top && screen.y <= client.top + kEdgeBand) bits |= kEdgeTop;
        if (screen.y <= client.bottom && screen.y >= client.bottom - kEdgeBand) {
            bits |= kEdgeBottom;
            // Where the bands overlap in a low window, the bottom wins, so top and bottom are not
            // reported together.
            bits &= static_cast<std::int16_t>(~kEdgeTop);
        }
    }
    return bits;
}

void HandleDragMouseMove(CQuonWnd& window, win::LPARAM lParam) {
    const win::POINT cursor = MessageCursor(window, lParam);
    if (window.draggedArea != nullptr) AreaDragStep(window, cursor);
    ChooseCursor(window, cursor);
    // The frameless flag is tested again, as it may have changed since the button went down.
    if (window.edgeDrag != 0 && (window.flags & kWindowFrameless)) EdgeDragStep(window, cursor);
}

void HandleDragButtonDown(CQuonWnd& window, win::LPARAM lParam) {
    win::HWND hwnd = window.GetSafeHwnd();
    window.OnClickActivate(0);
    win::SetFocus(hwnd);
    const win::POINT cursor = MessageCursor(window, lParam);
    // Edges come before drag areas, so a press in the edge band of a resizable window sizes it
    // even when a drag area lies there.
    if (const std::int16_t edges = EdgeBitsAt(window, cursor)) {
        // Clears the previous drag's grab, and so has to come before the new values are stored
        // below.
        ClearEdgeDragGrab();
        win::SetCapture(hwnd);
        window.edgeDrag = edges;
        GuiCells& gui = Gui();
        gui.grabCursor = cursor;
        // The rectangle and the cursor must be taken at the same moment, since every step adds the
        // cursor's movement to this rectangle.
        gui.grabClient = ClientOnScreen(window);
        return;
    }
    win::POINT client = cursor;
    win::ScreenToClient(hwnd, &client);
    if (DragArea* area = DragAreaAt(window, client)) StartAreaDrag(window, *area, cursor);
}

void HandleDragButtonUp(CQuonWnd& window) {
    if (window.edgeDrag != 0) {
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once and its handling
        // should find the drag over.
        window.edgeDrag = 0;
        win::ReleaseCapture();
    }
    if (window.draggedArea != nullptr) EndAreaDrag(window);
}

// Expects an area drag begun by StartAreaDrag; otherwise the limits of an earlier save would be
// put back.
void EndAreaDrag(CQuonWnd& window) {
    input::StoreMouseLimitLowX(input::GetSavedMouseLimitLowX());
    input::StoreMouseLimitHighX(input::GetSavedMouseLimitHighX());
    input::StoreMouseLimitLowY(input::GetSavedMouseLimitLowY());
    input::StoreMouseLimitHighY(input::GetSavedMouseLimitHighY());
    window.draggedArea = nullptr;
    // Released only if this window still holds the capture, so that one taken by another window
    // meanwhile is not broken.
    if (win::GetCapture() == window.GetSafeHwnd()) win::ReleaseCapture();
}

}  // namespace orv::gui
