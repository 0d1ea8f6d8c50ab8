// The left button's drags through the injection calls: a frameless window resized at its client
// edges, and windows moved by their drag areas.

#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/procedure/window_mouse.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_activation.h"
#include "services/input/input_state.h"
#include "tests/gui/windows/window_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Drives windows with injected cursor moves and left button presses, then reads their rectangles,
// the mouse capture and the drag state. A press on a frameless window's edge, or inside a drag
// area, starts a drag and captures the mouse; later moves size or move the window, and the release
// ends the drag and gives the capture back. The cursor therefore has to be at the grab point
// before the press. Other tests cover the cursor shape, the drag area commands and how a maximised
// child fits its parent.
class WindowDrag : public test::WindowFixture {};

struct EdgeCase {
    const char* edge;
    int grabX, grabY;   // inside the client area, relative to its top-left (negative: from the right/bottom)
    int dx, dy;         // how far the cursor goes
    int width, height;  // client size afterwards (the window starts at 300 x 200)
    // True means the edge has to keep its place. False only means that it is not checked, as for
    // an edge that is itself being dragged.
    bool rightStays, bottomStays;
};

// Heights are held at 10 just as widths are. Dragging the right edge of a 300 wide window 1000 to
// the left would give a negative width and stops at 10, while dragging the left edge 25 outward
// gives 325.
TEST_F(WindowDrag, AFramelessWindowsMinimumWidthOf10DuringAnEdgeDrag) {
    const EdgeCase cases[] = {
        {"right inward past the left edge", -3, 100, -1000, 0, 10, 200, false, true},
        {"left inward past the right edge", 2, 100, 1000, 0, 10, 200, true, true},
        {"bottom inward past the top", 150, -2, 0, -1000, 300, 10, true, false},
        {"top inward past the bottom", 150, 3, 0, 1000, 300, 10, true, true},
        {"right outward", -3, 100, 40, 0, 340, 200, false, true},
        {"left outward", 2, 100, -25, 0, 325, 200, true, true},
        {"bottom-right corner", -2, -2, 15, 20, 315, 220, false, false},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.edge);
        CQuonWnd* window = Make(200, 150, 300, 200);
        // The edge drag exists only for windows without a frame. The size is set again after the
        // frame goes, so that the client area is exactly 300 by 200 whatever the change did to it.
        SetWindowHasFrame(*window, false);
        SetWindowWidth(*window, 300, true);
        SetWindowHeight(*window, 200, true);
        const win::RECT before = Client(window);
        ASSERT_EQ(before.right - before.left, 300);
        // Right and bottom are exclusive, so an offset of -3 grabs the third pixel column from the
        // right.
        const int x = c.grabX >= 0 ? before.left + c.grabX : before.right + c.grabX;
        const int y = c.grabY >= 0 ? before.top + c.grabY : before.bottom + c.grabY;
        Move(x, y);
        Left(true);
        EXPECT_NE(window->edgeDrag, 0) << "the press grabs the edge";
        EXPECT_EQ(win::GetCapture(), window->GetSafeHwnd());
        // Several steps, as the cursor moves over the way.
        Move(x + c.dx / 2, y + c.dy / 2);
        // In the inward cases the half step of 500 has already passed the opposite edge, so this
        // step also checks that the drag stays at the limit when the cursor goes on.
        Move(x + c.dx, y + c.dy);
        const win::RECT after = Client(window);
        EXPECT_EQ(after.right - after.left, c.width);
        EXPECT_EQ(after.bottom - after.top, c.height);
        if (c.rightStays) {
            EXPECT_EQ(after.right, before.right);
        }
        if (c.bottomStays) {
            EXPECT_EQ(after.bottom, before.bottom);
        }
        Left(false);
        EXPECT_EQ(window->edgeDrag, 0);
        EXPECT_EQ(win::GetCapture(), nullptr);
        KillQuonWindow(window);
    }
}

// On the right the band is the last 6 pixel columns, right - 6 to right - 1. On the left and top,
// an offset of 6 is still inside. Where two bands meet, both bits are set.
TEST_F(WindowDrag, EdgeBandsFollowTheAllowedSizingDirections) {
    CQuonWnd* window = Make(200, 150, 300, 200);
    const win::RECT client = Client(window);
    EXPECT_EQ(EdgeBitsAt(*window, win::POINT{client.right - 2, client.top + 50}), 0) << "a framed window";
    SetWindowHasFrame(*window, false);
    // Read again, because taking the frame away can change where the client area lies.
    const win::RECT c = Client(window);
    EXPECT_EQ(EdgeBitsAt(*window, win::POINT{c.right - 6, c.top + 50}), kEdgeRight);
    EXPECT_EQ(EdgeBitsAt(*window, win::POINT{c.right - 7, c.top + 50}), 0);
    EXPECT_EQ(EdgeBitsAt(*window, win::POINT{c.left + 6, c.top + 6}), kEdgeLeft | kEdgeTop);
    EXPECT_EQ(EdgeBitsAt(*window, win::POINT{c.right - 1, c.bottom - 1}), kEdgeRight | kEdgeBottom);
    // With only vertical sizing allowed, the corner loses its right bit and acts as a plain bottom
    // edge.
    SetWindowSizingAllowed(*window, 2);  // vertical only
    EXPECT_EQ(EdgeBitsAt(*window, win::POINT{c.right - 1, c.bottom - 1}), kEdgeBottom);
    SetWindowSizingAllowed(*window, 0);
    EXPECT_EQ(EdgeBitsAt(*window, win::POINT{c.right - 1, c.bottom - 1}), 0);
    KillQuonWindow(window);
}

// Refuses outer widths below 150, as a system minimum size would.
void AtLeast150Wide(std::uintptr_t, std::int32_t*, std::int32_t*, std::int32_t* width, std::int32_t*,
                    std::int32_t client) {
    // Raises the width but leaves the position alone, so keeping the right edge in place is the
    // job of the drag code. Calls with a nonzero client argument pass unchanged.
    if (client == 0 && *width < 150) *width = 150;
}

TEST_F(WindowDrag, ALeftEdgeRefusedByTheSystemStaysWhereItStoppedWhileTheCursorGoesOn) {
    CQuonWnd* window = Make(200, 150, 300, 200);
    SetWindowHasFrame(*window, false);
    window->modifyCallback = AtLeast150Wide;
    const win::RECT before = Client(window);
    const int x = before.left + 2;
    const int y = before.top + 100;
    Move(x, y);
    Left(true);
    // Asks for a width of about 100, which the callback raises to 150. The left edge has to stop
    // short of the cursor, or the window would be pushed to the right.
    Move(x + 200, y);
    win::RECT stopped = Client(window);
    const int outerWidth = Outer(window).right - Outer(window).left;
    EXPECT_EQ(outerWidth, 150);
    EXPECT_EQ(stopped.right, before.right) << "the right edge never moves";
    EXPECT_EQ(Gui().edgeStops[0], stopped.left) << "the shrink stop of the left edge";
    // These points ask for widths of about 80, 40 and 20, all refused. Neither edge may creep
    // while the cursor moves on.
    for (int further : {220, 260, 280}) {
        Move(x + further, y);
        const win::RECT now = Client(window);
        EXPECT_EQ(now.left, stopped.left) << further;
        EXPECT_EQ(now.right, before.right) << further;
    }
    // A width of 200 is allowed again, so the edge follows the cursor once more. The press was 2
    // pixels inside the edge and that distance is kept: the edge has moved by exactly 100.
    Move(x + 100, y);  // back out, within what the window allows
    EXPECT_EQ(Client(window).left, before.left + 100);
    EXPECT_EQ(Client(window).right, before.right);
    Left(false);
    window->modifyCallback = nullptr;
    KillQuonWindow(window);
}

TEST_F(WindowDrag, DragAreasKeepTheirRectanglesAndWholeClientAreasFollowTheClientSize) {
    CQuonWnd* window = Make(100, 100, 400, 300);
    win::RECT client{};
    window->GetClientRect(&client);
    // Zero for both width and height makes an area that stands for the whole client area and is
    // measured anew when the window changes size.
    AddDragArea(*window, 0, 0, 0, 0);
    AddDragArea(*window, 10, 5, 50, 20);
    // A single zero is replaced by the client width when the area is added and then stays fixed,
    // which the check after the resize relies on.
    AddDragArea(*window, 30, 40, 0, 15);  // full width, not whole-client
    EXPECT_EQ(GetDragAreaCount(*window), 3);
    EXPECT_EQ(GetDragAreaWidth(*window, 0), client.right);
    EXPECT_EQ(GetDragAreaHeight(*window, 0), client.bottom);
    win::RECT rect{};
    ASSERT_TRUE(GetDragAreaRect(*window, 1, &rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 5);
    // The rectangle holds edges, not sizes: 10 + 50 is 60, and 5 + 20 is 25.
    EXPECT_EQ(rect.right, 60);
    EXPECT_EQ(rect.bottom, 25);
    EXPECT_EQ(GetDragAreaY(*window, 1), 5);

    SetWindowWidth(*window, 250, true);
    SetWindowHeight(*window, 120, true);
    EXPECT_EQ(GetDragAreaWidth(*window, 0), 250) << "the whole-client area follows";
    EXPECT_EQ(GetDragAreaHeight(*window, 0), 120);
    // The client rectangle was read before the resize, so this compares with the old width and not
    // with 250.
    EXPECT_EQ(GetDragAreaWidth(*window, 2), client.right) << "an ordinary area keeps its size";

    // Unknown indices, also ones that only a 16-bit comparison turns into an area.
    win::RECT untouched{1, 2, 3, 4};
    // With three areas, index 3 is the first unknown one. A failed query leaves the caller's
    // rectangle as it was.
    EXPECT_FALSE(GetDragAreaRect(*window, 3, &untouched));
    EXPECT_EQ(untouched.left, 1);
    EXPECT_EQ(untouched.bottom, 4);
    EXPECT_FALSE(GetDragAreaRect(*window, 1, nullptr));
    EXPECT_EQ(GetDragAreaX(*window, 7), 0);
    // Only the low 16 bits of the index are compared, and those of 0x10001 are 1.
    EXPECT_EQ(GetDragAreaY(*window, 0x10001), 5) << "index 0x10001 names area 1";
    RemoveDragArea(*window, 9);
    EXPECT_EQ(GetDragAreaCount(*window), 3);
    // The areas behind the removed one move down an index, so the area at x 10 changes from index
    // 1 to index 0. Indices kept from before a removal no longer fit.
    RemoveDragArea(*window, 0);
    EXPECT_EQ(GetDragAreaCount(*window), 2);
    EXPECT_EQ(GetDragAreaX(*window, 0), 10);
    KillQuonWindow(window);  // the rest go with the window
}

TEST_F(WindowDrag, ADragThatBeganInAnAreaMovesTheWindowUntilTheRelease) {
    CQuonWnd* window = Make(100, 100, 400, 300);
    AddDragArea(*window, 20, 20, 100, 30);
    const win::RECT start = Outer(window);
    // Taken once, before any drag. The cursor points below are measured from this rectangle, so
    // they stay fixed on the screen while the window moves.
    const win::RECT client = Client(window);

    // A press outside the area moves nothing.
    Move(client.left + 200, client.top + 200);
    Left(true);
    Move(client.left + 230, client.top + 240);
    Left(false);
    EXPECT_EQ(Outer(window).left, start.left);
    EXPECT_EQ(Outer(window).top, start.top);

    Move(client.left + 40, client.top + 30);
    Left(true);
    EXPECT_EQ(window->draggedArea, GetDragArea(*window, 0));
    EXPECT_EQ(win::GetCapture(), window->GetSafeHwnd());
    Move(client.left + 70, client.top + 70);
    Move(client.left + 340, client.top + 230);  // far outside the area: the capture keeps it going
    // The window moves by the distance from the press to the cursor: 340 - 40 is 300 across and
    // 230 - 30 is 200 down. The step in between does not add to it.
    EXPECT_EQ(Outer(window).left, start.left + 300);
    EXPECT_EQ(Outer(window).top, start.top + 200);
    Left(false);
    EXPECT_EQ(window->draggedArea, nullptr);
    EXPECT_EQ(win::GetCapture(), nullptr);
    // The cursor still moves, but with the button up the window has to stay where it was dropped.
    Move(client.left + 100, client.top + 100);
    EXPECT_EQ(Outer(window).left, start.left + 300) << "the release ends the drag";
    KillQuonWindow(window);
}

TEST_F(WindowDrag, AChildsAreaDragHoldsTheMouseInTheParentAndGivesTheLimitsBack) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    CQuonWnd* child = Make(20, 20, 200, 150, parent);
    AddDragArea(*child, 0, 0, 0, 0);
    // Recognisable values, one for each side, so that the end of the test can tell that the old
    // limits came back and were not just cleared.
    services::input::StoreMouseLimitLowX(5);
    services::input::StoreMouseLimitHighX(-1);
    const win::RECT parentClient = Client(parent);
    const win::RECT childClient = Client(child);
    Move(childClient.left + 10, childClient.top + 10);
    Left(true);
    EXPECT_EQ(services::input::QueryMouseLimitLowX(), parentClient.left);
    // The mouse limit is the last allowed pixel, while the rectangle's bottom is one past it.
    EXPECT_EQ(services::input::QueryMouseLimitHighY(), parentClient.bottom - 1);
    Move(childClient.left + 60, childClient.top + 50);
    win::POINT at{0, 0};
    win::MapWindowPoints(child->GetSafeHwnd(), parent->GetSafeHwnd(), &at, 1);
    win::RECT outer = Outer(child);
    // A null source window means screen coordinates, and a RECT can be passed as two points, its
    // top left and bottom right corners.
    win::MapWindowPoints(nullptr, parent->GetSafeHwnd(), reinterpret_cast<win::POINT*>(&outer), 2);
    // The child began at 20, 20 in its parent, and the cursor went 50 across and 40 down from the
    // press.
    EXPECT_EQ(outer.left, 20 + 50);
    EXPECT_EQ(outer.top, 20 + 40);
    Left(false);
    EXPECT_EQ(services::input::QueryMouseLimitLowX(), 5);
    EXPECT_EQ(services::input::QueryMouseLimitHighX(), -1);
    KillQuonWindow(parent);
}

TEST_F(WindowDrag, RemovingTheDraggedAreaEndsTheDrag) {
    CQuonWnd* window = Make(100, 100, 400, 300);
    AddDragArea(*window, 0, 0, 0, 0);
    const win::RECT client = Client(window);
    Move(client.left + 50, client.top + 50);
    Left(true);
    ASSERT_NE(window->draggedArea, nullptr);
    // Removed while the button is still down. The drag has to let go of both the area pointer and
    // the capture, or later moves would use an area that is gone.
    RemoveDragArea(*window, 0);
    EXPECT_EQ(window->draggedArea, nullptr);
    EXPECT_EQ(win::GetCapture(), nullptr);
    const win::RECT before = Outer(window);
    // The button is still held here, so only the ended drag keeps the window in place.
    Move(client.left + 90, client.top + 90);
    EXPECT_EQ(Outer(window).left, before.left) << "no area, no move";
    Left(false);
    KillQuonWindow(window);
}

TEST_F(WindowDrag, AMaximisedChildFillsItsParentBetweenTheBarsAndFollowsItsSize) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    DockBarHost(parent, GadgetKind::ToolBar, 28);
    DockBarHost(parent, GadgetKind::StatusBar, 20);
    CQuonWnd* child = Make(30, 30, 200, 150, parent);
    win::ShowWindow(child->GetSafeHwnd(), win::SW_SHOWMAXIMIZED);
    ASSERT_TRUE(child->moreFlags & kWindowMaximised);

    // Adjusting an empty rectangle leaves just the frame's thickness: left and top come out
    // negative or zero, right and bottom positive or zero.
    win::RECT frame{0, 0, 0, 0};
    win::AdjustWindowRectEx(&frame, child->GetStyle(), 0, child->GetExStyle());
    // The resize at the end of the first pass sets up the checks of the second. The expected left
    // edge differs between the two passes, but the formula for the width does not.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after maximising" : "after the parent's resize");
        win::RECT parentClient{};
        win::GetClientRect(parent->GetSafeHwnd(), &parentClient);
        win::RECT outer = Outer(child);
        win::MapWindowPoints(nullptr, parent->GetSafeHwnd(), reinterpret_cast<win::POINT*>(&outer), 2);
        // The fit hangs the side frames 2 pixels inside the parent's client edges; once the child
        // has its maximised bit, every placement starts where the system puts a maximised child,
        // 4 pixels left of the client area, and keeps the fitted width.
        const int left = pass == 0 ? 2 + frame.left : -4;
        // With side frames of 8 and a parent client 500 wide, this is 500 - 4 + 8 + 8 = 512. From
        // a left edge at -4, the right edge is then expected at 508.
        const int width = parentClient.right - 4 - frame.left + frame.right;
        EXPECT_EQ(outer.left, left);
        EXPECT_EQ(outer.right, left + width);
        // The top starts 4 pixels above the tool bar's bottom, the bottom ends above the status bar.
        EXPECT_EQ(outer.top, 28 - 4);
        // The 1 and the 21 add up to the status bar's height of 20. In a parent client 300 high
        // the child's inside ends at 280, where the bar begins, and its bottom frame reaches below
        // that.
        EXPECT_EQ(outer.bottom, parentClient.bottom + 1 + frame.bottom - 21);
        SetWindowWidth(*parent, 500, true);
        SetWindowHeight(*parent, 300, true);
    }
    KillQuonWindow(parent);
}

TEST_F(WindowDrag, TheDragAreaCommandsReachTheWindowsAreas) {
    test::BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
    const std::uintptr_t window = Make(100, 100, 400, 300)->Handle();
    cmd.AddWindowDragArea(window, 10, 5, 50, 20);
    // Added second, so it has index 1 until the first area is removed and it takes over index 0.
    cmd.AddWindowDragArea(window, 0, 0, 0, 0);
    EXPECT_EQ(cmd.GetWindowDragAreaCount(window), 2);
    win::RECT rect{};
    cmd.GetWindowDragAreaRect(window, 0, &rect);
    EXPECT_EQ(rect.right, 60);
    EXPECT_EQ(rect.bottom, 25);
    EXPECT_EQ(cmd.GetWindowDragAreaX(window, 0), 10);
    EXPECT_EQ(cmd.GetWindowDragAreaY(window, 0), 5);
    EXPECT_EQ(cmd.GetWindowDragAreaWidth(window, 0), 50);
    EXPECT_EQ(cmd.GetWindowDragAreaHeight(window, 0), 20);
    cmd.RemoveWindowDragArea(window, 0);
    EXPECT_EQ(cmd.GetWindowDragAreaCount(window), 1);
    EXPECT_EQ(cmd.GetWindowDragAreaX(window, 0), 0) << "the whole-client area is left";
    cmd.KillWindow(window);
}

// Stand-ins for window images with a cursor form (the engine recorder gives theirs).
int g_handImage = 0;
// The addresses serve as keys in the recorder's cursor map and as the image pointers given to the
// window and its area.
int g_crossImage = 0;
int g_plainImage = 0;  // an image without a cursor form

// An edge that can size the window comes first, then the drag area under the cursor, then the
// window's own cursor image. The arrow is what remains when none of these gives a cursor.
TEST_F(WindowDrag, TheCursorShowsAFramelessWindowsEdgesAndOtherwiseTheAreaOrWindowCursor) {
    test::EngineRecorder engine;
    win::HCURSOR hand = win::LoadCursor(nullptr, win::IDC_HAND);
    win::HCURSOR cross = win::LoadCursor(nullptr, win::IDC_CROSS);
    engine.imageCursors[&g_handImage] = hand;
    engine.imageCursors[&g_crossImage] = cross;
    CQuonWnd* window = Make(200, 150, 300, 200);
    SetWindowHasFrame(*window, false);
    AddDragArea(*window, 80, 80, 60, 60);
    GetDragArea(*window, 0)->cursorImage = reinterpret_cast<WinImage*>(&g_handImage);
    window->cursorImage = reinterpret_cast<WinImage*>(&g_crossImage);
    const win::RECT c = Client(window);
    struct Case {
        const char* where;
        win::POINT at;
        win::HCURSOR cursor;
    } cases[] = {
        {"right edge", {c.right - 2, c.top + 50}, win::LoadCursor(nullptr, win::IDC_SIZEWE)},
        {"left edge", {c.left + 2, c.top + 50}, win::LoadCursor(nullptr, win::IDC_SIZEWE)},
        {"bottom edge", {c.left + 50, c.bottom - 2}, win::LoadCursor(nullptr, win::IDC_SIZENS)},
        {"top edge", {c.left + 50, c.top + 2}, win::LoadCursor(nullptr, win::IDC_SIZENS)},
        {"bottom-right corner", {c.right - 2, c.bottom - 2}, win::LoadCursor(nullptr, win::IDC_SIZENWSE)},
        {"top-left corner", {c.left + 2, c.top + 2}, win::LoadCursor(nullptr, win::IDC_SIZENWSE)},
        {"top-right corner", {c.right - 2, c.top + 2}, win::LoadCursor(nullptr, win::IDC_SIZENESW)},
        {"bottom-left corner", {c.left + 2, c.bottom - 2}, win::LoadCursor(nullptr, win::IDC_SIZENESW)},
        {"the drag area", {c.left + 100, c.top + 100}, hand},
        {"elsewhere in the client area", {c.left + 200, c.top + 100}, cross},
    };
    for (const Case& k : cases) {
        // Clears the cursor between cases. The first two expect the same shape, so without this a
        // move that set nothing could still pass.
        win::SetCursor(nullptr);
        Move(k.at.x, k.at.y);
        EXPECT_EQ(win::GetCursor(), k.cursor) << k.where;
    }
    window->cursorImage = reinterpret_cast<WinImage*>(&g_plainImage);
    // One pixel beside the last case's point, so that the cursor really moves and the shape is
    // chosen again.
    Move(c.left + 201, c.top + 100);
    EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_ARROW)) << "an image without a cursor form";
    SetWindowSizingAllowed(*window, 0);
    // The same point gave the sizing cursor before. With sizing off, it counts as ordinary client
    // area, and the window's image has no cursor to offer.
    Move(c.right - 2, c.top + 50);
    EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_ARROW)) << "edges that do not size";

    // While the area is dragged its cursor stays, over the area or not.
    Move(c.left + 100, c.top + 100);
    Left(true);
    // Puts a different cursor in place first, so that the hand can only come from the drag. The
    // next point, (150, 180), lies outside the area, which ends before 140 both ways.
    win::SetCursor(cross);
    Move(c.left + 150, c.top + 180);
    EXPECT_EQ(win::GetCursor(), hand);
    Left(false);

    // A window with a frame has no edge step.
    CQuonWnd* framed = Make(600, 150, 300, 200);
    const win::RECT f = Client(framed);
    Move(f.right - 2, f.top + 50);
    EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_ARROW));
    // The pointers lead to plain integers, not to real images, so they are taken back before the
    // windows go away.
    window->cursorImage = nullptr;
    GetDragArea(*window, 0)->cursorImage = nullptr;
}

}  // namespace
}  // namespace orv::gui
