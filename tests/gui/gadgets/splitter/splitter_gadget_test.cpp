// The splitter gadget: the root pane over the host, slicing, clearing and their refusals, the slices'
// places and the panes' sizes, injected drags against neighbours and minimum widths, the column
// width commands, host resizing, maximising and restoring, clearing without kill, slices made by the
// program's callback (also a hole where it made none), a pane window whose custom data the program
// overwrote, and the pane commands on handles that name no pane. Ends with a screenshot of a nested
// grid with a tree in one pane.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gadgets/splitter/quon_splitter.h"
#include "gui/images/win_image.h"
#include "gui/windows/look/window_images.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "host/app/state/instance_folder.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "tests/gui/gadgets/gadget_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/programs/run_program.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Builds splitters through the program's commands, slices their panes and compares slice positions
// and pane sizes with pixel values worked out by hand. A slice is a bar window between two columns
// or rows; a sliced pane holds its slices and gives out child panes by column and row. The tests
// read most results through the commands, but reach into SplitterPane for the slice windows, which
// the drags and position checks need. The slice callback is a plain function, so it shares its
// record with the tests through static state that SetUp resets before each one.
class SplitterGadget : public test::GadgetFixture {
 protected:
    void SetUp() override {
        GadgetFixture::SetUp();
        // The callback takes its call number from the size of this record, so windows left from an
        // earlier test would shift which slice is refused.
        made().clear();
        refuseAt() = -1;
    }

    // A splitter whose client area is width x height, in a window of its own.
    std::uintptr_t NewSplitter(int width = 400, int height = 300) {
        // The host's own window is kept so that a test can kill it at its end, and the splitter
        // goes with it as its child.
        parent_ = Make(20, 20, width + 100, height + 100);
        return cmd.MakeSplitterWindow(width, height, H(parent_), 0);
    }
    // A pane handle is the address of its SplitterPane. Nothing is checked here, so pass only
    // handles of panes that still exist.
    static SplitterPane* Pane(std::uintptr_t handle) { return reinterpret_cast<SplitterPane*>(handle); }
    // Column slices come first and row slices after them: in a pane sliced 1 by 1, index 0 is the
    // column slice and index 1 the row slice. An entry may be null where the callback made no
    // window.
    static CQuonWnd* Slice(std::uintptr_t pane, std::size_t index) { return Pane(pane)->slices.at(index); }
    static int X(CQuonWnd* window) { return GetWindowPosX(*window, true); }
    static int Y(CQuonWnd* window) { return GetWindowPosY(*window, true); }
    static int Width(CQuonWnd* window) { return GetWindowWidth(*window, true); }
    // A left drag of a slice from its middle by (dx, dy) pixels.
    static void Drag(CQuonWnd* slice, int dx, int dy) {
        win::RECT client{};
        win::GetClientRect(slice->GetSafeHwnd(), &client);
        win::POINT from{client.right / 2, client.bottom / 2};
        if (client.bottom > 400) from.y = 100;  // a column slice runs far below its pane
        if (client.right > 400) from.x = 100;
        // The injected mouse works in screen coordinates, while the point above was chosen within
        // the slice.
        win::ClientToScreen(slice->GetSafeHwnd(), &from);
        win::InjectMouseMove(from.x, from.y);
        win::InjectMouseButton(0, true);
        // The press must be handled before the pointer moves on, or the slice would not yet be
        // under drag. The pump after the move likewise lets the slice follow before the release
        // ends the drag.
        win::PumpPendingMessages();
        win::InjectMouseMove(from.x + dx, from.y + dy);
        win::PumpPendingMessages();
        win::InjectMouseButton(0, false);
        win::PumpPendingMessages();
    }

    // The slice callback: makes each slice as a window of its own, except the one at refuseAt.
    static std::vector<std::uintptr_t>& made() {
        // Static because the callback is called through a bare pointer and has no fixture object
        // to reach.
        static std::vector<std::uintptr_t> windows;
        return windows;
    }
    // The number of the callback call, counted from 0, that returns no window. With -1 no call
    // matches and every slice is made.
    static int& refuseAt() {
        static int at = -1;
        return at;
    }
    static std::uintptr_t MakeSliceWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                          std::int32_t centre, std::int32_t visible) {
        const int call = static_cast<int>(made().size());
        std::uintptr_t window = 0;
        if (call != refuseAt()) {
            CQuonWnd* slice = MakeWindowSimple(width, height, parent, centre, visible);
            SetWindowEmbedStyle(*slice, false);
            SetWindowWidth(*slice, width, true);
            SetWindowBackgroundColor(*slice, 0x4080C0);
            window = slice->Handle();
        }
        // A refused call is recorded as 0 as well, so entry i keeps belonging to call i.
        made().push_back(window);
        return window;
    }

    CQuonWnd* parent_ = nullptr;
};

// Covers the life of one root pane: whole, sliced in two, refused a second slicing, cleared and
// sliced anew as a grid.
TEST_F(SplitterGadget, OneSliceHalvesA400PixelHost) {
    WindowCreationRecord record{};
    record.width = 100;
    record.height = 100;
    // Only the first gadget value is filled in; the braces above left the second at 0, and
    // creation answers with handle 0.
    record.gadgetValue1 = 2;
    EXPECT_EQ(cmd.MakeSplitterWindowEx(&record), 0u) << "the second gadget value is 0";

    const std::uintptr_t splitter = NewSplitter();
    ASSERT_NE(splitter, 0u);
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    EXPECT_EQ(cmd.GetSplitterPaneRowCount(splitter, root), 1);
    EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, root), 1);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, root), 400) << "the root pane fills the host";
    EXPECT_EQ(cmd.GetSplitterPaneHeight(splitter, root), 300);

    ASSERT_EQ(cmd.GetWindowChildCount(splitter), 1);
    // The numbers are column slices, row slices and whether to kill the pane's present window. One
    // column slice and no row slice give two columns and one row.
    cmd.SliceSplitterPane(splitter, root, 1, 0, 1);
    const std::uintptr_t window = cmd.GetSplitterPaneHandle(splitter, root);
    EXPECT_EQ(cmd.GetWindowChildCount(splitter), 1) << "the pane's new window took the killed one's place";
    EXPECT_EQ(cmd.GetWindowParent(window), splitter);
    EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, root), 2);
    // The middle of 400 is 200 and the slice starts 3 pixels before it, at 197. Being 7 wide it
    // ends at 204, which leaves 197 pixels on the left and 196 on the right: 197 + 7 + 196 = 400.
    EXPECT_EQ(X(Slice(root, 0)), 197);
    EXPECT_EQ(Width(Slice(root, 0)), 7);
    const std::uintptr_t left = cmd.GetSplitterChildPane(splitter, root, 0, 0);
    const std::uintptr_t right = cmd.GetSplitterChildPane(splitter, root, 1, 0);
    // Columns count from 0, so a pane with two columns has none at index 2.
    EXPECT_EQ(cmd.GetSplitterChildPane(splitter, root, 2, 0), 0u);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, left), 197);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, right), 196);
    EXPECT_EQ(cmd.GetSplitterPaneHeight(splitter, right), 300);
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 0), 197);
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 1), 196);
    EXPECT_EQ(cmd.GetSplitterPaneColumn(splitter, right), 1);

    // A sliced pane must be cleared before it can be sliced again; until then the call changes
    // neither its counts nor its window.
    cmd.SliceSplitterPane(splitter, root, 3, 3, 1);
    EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, root), 2) << "already sliced";
    EXPECT_EQ(cmd.GetSplitterPaneHandle(splitter, root), window);
    cmd.ClearSplitterPane(splitter, root, 1);
    EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, root), 1);
    cmd.SliceSplitterPane(splitter, root, 2, 1, 1);
    EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, root), 3);
    EXPECT_EQ(cmd.GetSplitterPaneRowCount(splitter, root), 2);
    // Child panes are named by column first, then row, so this is the last of three columns in the
    // second of two rows.
    const std::uintptr_t corner = cmd.GetSplitterChildPane(splitter, root, 2, 1);
    EXPECT_EQ(cmd.GetSplitterPaneRow(splitter, corner), 1);
    EXPECT_EQ(cmd.GetSplitterPaneColumn(splitter, corner), 2);
    // The root lies in no other pane, and its row reads as 0.
    EXPECT_EQ(cmd.GetSplitterPaneRow(splitter, root), 0);
    cmd.KillWindow(H(parent_));
}

TEST_F(SplitterGadget, DragsStopAtTheNeighbourAndAtTheMinimum) {
    const std::uintptr_t splitter = NewSplitter(400, 300);
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    cmd.SliceSplitterPane(splitter, root, 2, 0, 1);
    CQuonWnd* first = Slice(root, 0);
    CQuonWnd* second = Slice(root, 1);
    // With three columns each step is 400 / 3 = 133 in whole pixels, and a slice starts 3 before
    // its step: 133 - 3 = 130 and 266 - 3 = 263.
    EXPECT_EQ(X(first), 130);
    EXPECT_EQ(X(second), 263);
    const int top = Y(first);
    Drag(first, 40, 30);
    EXPECT_EQ(X(first), 170);
    EXPECT_EQ(Y(first), top) << "column slices move only across";
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 0), 170);
    // The middle column runs from the first slice's right edge, 170 + 7 = 177, to the second slice
    // at 263, which is 86 pixels.
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, cmd.GetSplitterChildPane(splitter, root, 1, 0)), 263 - 177);
    Drag(first, 200, 0);
    // The drag asks for 370 but ends at 256, where the slice's right edge touches the neighbour.
    // Without a minimum width the column between may shrink to nothing.
    EXPECT_EQ(X(first), 263 - 7) << "stops where it meets its neighbour";
    Drag(first, -200, 0);
    // Counted from where the slice stopped, not from where the pointer went: 256 - 200 = 56.
    EXPECT_EQ(X(first), 56);
    cmd.SetSplitterColumnMinWidth(splitter, root, 1, 50);
    EXPECT_EQ(cmd.GetSplitterColumnMinWidth(splitter, root, 1), 50);
    Drag(first, 300, 0);
    // The drag asks for 356. The slice must leave 50 pixels before 263 and is itself 7 wide, so it
    // stops at 206.
    EXPECT_EQ(X(first), 263 - 50 - 7) << "the column between keeps its 50 pixels";
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 1), 50);
    cmd.SetSplitterColumnMinWidth(splitter, root, 0, 80);
    Drag(first, -300, 0);
    // Here the minimum of the column on the other side holds: 206 - 300 would be negative, and
    // column 0 keeps 80.
    EXPECT_EQ(X(first), 80);
    cmd.KillWindow(H(parent_));
}

TEST_F(SplitterGadget, ColumnWidthsAndNestedPanes) {
    const std::uintptr_t splitter = NewSplitter(400, 300);
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    cmd.SliceSplitterPane(splitter, root, 1, 0, 1);
    cmd.SetSplitterPaneColumnWidth(splitter, root, 1, 50);
    // A column's width is set by moving the slice at its right end, so the call for column 1 of
    // two has no effect.
    EXPECT_EQ(X(Slice(root, 0)), 197) << "the last column has no slice to move";
    cmd.SetSplitterPaneColumnWidth(splitter, root, 0, 100);
    EXPECT_EQ(X(Slice(root, 0)), 100);
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 0), 100);
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 1), 400 - 107);
    // Puts the slice back in the middle, so that the left pane sliced next is 197 wide again.
    cmd.SetSplitterPaneColumnWidth(splitter, root, 0, 197);

    const std::uintptr_t left = cmd.GetSplitterChildPane(splitter, root, 0, 0);
    cmd.SliceSplitterPane(splitter, left, 1, 1, 1);
    const int width = cmd.GetSplitterPaneWidth(splitter, left);
    EXPECT_EQ(width, 197);
    // Read from the window, so that the checks below hold wherever the nested slice was placed.
    const int slice = X(Slice(left, 0));
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, left, 1), width - slice - 7) << "up to its own right edge";
    // Index 1 is the row slice, after the single column slice. The lower row takes what remains of
    // the 300 pixels below it.
    EXPECT_EQ(cmd.GetSplitterPaneRowHeight(splitter, left, 1), 300 - Y(Slice(left, 1)) - 7);
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, left, 2), 0) << "out of range";

    // Thickness and colour reach every slice of every pane; the slices stay where they are.
    cmd.SetSplitterSliceWidth(splitter, 11);
    for (CQuonWnd* bar : {Slice(root, 0), Slice(left, 0)}) EXPECT_EQ(Width(bar), 11);
    // A row slice runs across its pane, so its thickness is its height, where the column slices
    // above are measured by width.
    EXPECT_EQ(GetWindowHeight(*Slice(left, 1), true), 11);
    EXPECT_EQ(X(Slice(left, 0)), slice);
    cmd.SetSplitterSliceColor(splitter, 0x102030);
    EXPECT_EQ(Slice(left, 1)->backgroundColour, 0x102030u);
    cmd.SetSplitterSliceWidth(splitter, -4);
    EXPECT_EQ(Width(Slice(root, 0)), 0) << "a negative thickness is 0";
    cmd.KillWindow(H(parent_));
}

// The pane window is set to a wrong width of 100 by hand before each move of the host. If the
// width then reads as the host's, the move placed the pane; if it still reads 100, the move left
// it alone.
TEST_F(SplitterGadget, AMoveWithoutResizePlacesTheRootPaneOnceUntilTheNextResize) {
    const std::uintptr_t splitter = NewSplitter(400, 300);
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    CQuonWnd* host = WindowFromHandle(splitter);
    CQuonWnd* pane = WindowFromHandle(cmd.GetSplitterPaneHandle(splitter, root));
    SetWindowWidth(*host, 420, true);  // a resize starts the count (creation's moves may have used it up)
    SetWindowWidth(*pane, 100, true);
    SetWindowPosX(*host, GetWindowPosX(*host, false) + 5, false);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, root), 420) << "the first move places the root pane";
    SetWindowWidth(*pane, 100, true);
    SetWindowPosX(*host, GetWindowPosX(*host, false) + 5, false);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, root), 100) << "no more while the size stays";
    SetWindowWidth(*host, 450, true);
    // This resize places the pane by itself. The next lines spoil the width again to show that it
    // also allows one more placing by a move.
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, root), 450);
    SetWindowWidth(*pane, 100, true);
    SetWindowPosX(*host, GetWindowPosX(*host, false) + 5, false);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, root), 450) << "the resize started the count again";
    cmd.KillWindow(H(parent_));
}

TEST_F(SplitterGadget, ResizingWidensTheLastColumnAndMaximisingSpreadsThemAgain) {
    const std::uintptr_t splitter = NewSplitter(400, 300);
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    cmd.SliceSplitterPane(splitter, root, 2, 0, 1);
    cmd.SetSplitterPaneColumnWidth(splitter, root, 0, 60);
    CQuonWnd* host = WindowFromHandle(splitter);
    SetWindowWidth(*host, 500, true);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, root), 500);
    // The slices stay at 60 and 263 while the host grows by 100, so the first two columns keep 60
    // and 196 pixels. The last one goes from 400 - 270 = 130 to 230.
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 0), 60);
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 1), 263 - 67);
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 2), 500 - 270) << "only the last column widened";

    cmd.SetWindowMaximized(splitter);
    win::PumpPendingMessages();
    cmd.SetWindowRestored(splitter);
    win::PumpPendingMessages();
    const int width = cmd.GetSplitterPaneWidth(splitter, root);
    EXPECT_EQ(width, 500);
    // The uneven first column of 60 is lost: the slices stand at even steps of 500 / 3 = 166
    // again, which puts them at 163 and 329.
    EXPECT_EQ(X(Slice(root, 0)), width / 3 - 3);
    EXPECT_EQ(X(Slice(root, 1)), 2 * (width / 3) - 3);
    cmd.KillWindow(H(parent_));
}

TEST_F(SplitterGadget, ClearingWithoutKillLeavesThePaneWindowsTopLevel) {
    const std::uintptr_t splitter = NewSplitter();
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    cmd.SliceSplitterPane(splitter, root, 1, 0, 1);
    // The windows and the slice are noted before the clearing, because the child panes that lead
    // to them are gone after it.
    std::vector<std::uintptr_t> windows;
    for (int column = 0; column < 2; ++column)
        windows.push_back(cmd.GetSplitterPaneHandle(splitter, cmd.GetSplitterChildPane(splitter, root, column, 0)));
    const std::uintptr_t slice = Slice(root, 0)->Handle();
    cmd.ClearSplitterPane(splitter, root, 0);
    EXPECT_EQ(WindowFromHandle(slice), nullptr) << "slices always go";
    for (std::uintptr_t window : windows) {
        ASSERT_NE(WindowFromHandle(window), nullptr);
        // Parent 0 means the window is now top level. The splitter no longer kills it, so the test
        // has to.
        EXPECT_EQ(cmd.GetWindowParent(window), 0u);
        cmd.KillWindow(window);
    }

    // A window put into a sliced pane clears the pane first, with the same kill.
    cmd.SliceSplitterPane(splitter, root, 1, 0, 1);
    const std::uintptr_t child = cmd.GetSplitterPaneHandle(splitter, cmd.GetSplitterChildPane(splitter, root, 0, 0));
    const std::uintptr_t own = H(Make(0, 0, 50, 50));
    // The last argument asks for the kill, so the child window noted above must not outlive this
    // call, unlike the windows cleared with 0.
    cmd.SetSplitterPaneWnd(splitter, root, own, 1);
    EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, root), 1);
    EXPECT_EQ(cmd.GetSplitterPaneHandle(splitter, root), own);
    EXPECT_EQ(cmd.GetWindowParent(own), splitter);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, root), 400);
    EXPECT_EQ(WindowFromHandle(child), nullptr) << "killed with the clearing";
    // The parent contains the splitter, so putting it into a pane would make it a child of its own
    // descendant. The refusal comes before the kill takes effect, and the pane keeps its window.
    cmd.SetSplitterPaneWnd(splitter, root, H(parent_), 1);
    EXPECT_EQ(cmd.GetSplitterPaneHandle(splitter, root), own) << "a window holding the splitter stays out";
    cmd.KillWindow(H(parent_));
}

TEST_F(SplitterGadget, TheSliceCallbackMakesEverySliceAndMayLeaveAHole) {
    const std::uintptr_t splitter = NewSplitter(400, 300);
    cmd.SetSplitterSliceCallback(splitter, reinterpret_cast<void*>(&MakeSliceWindow));
    EXPECT_EQ(cmd.GetSplitterSliceCallback(splitter), reinterpret_cast<std::uintptr_t>(&MakeSliceWindow));
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    // Refuses the second of three calls, the middle slice.
    refuseAt() = 1;
    cmd.SliceSplitterPane(splitter, root, 3, 0, 1);
    // The refusal does not stop the slicing; the callback is still asked for the third slice.
    ASSERT_EQ(made().size(), 3u);
    EXPECT_EQ(Slice(root, 0)->Handle(), made()[0]);
    EXPECT_EQ(Slice(root, 1), nullptr) << "a hole";
    EXPECT_EQ(Slice(root, 2)->Handle(), made()[2]);
    // Four columns of 400 / 4 = 100 put the slices at 97, 197 and 297. The hole does not shift the
    // others: the third still stands at 297.
    EXPECT_EQ(X(Slice(root, 0)), 100 - 3);
    EXPECT_EQ(X(Slice(root, 2)), 300 - 3);
    // Column 1 starts after the first slice, at 97 + 7 = 104, and runs on to the next slice that
    // exists, giving 193 pixels.
    EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, root, 1), 297 - 104) << "the hole is passed over";

    // The pane window's custom data is the program's to overwrite; drags still find their pane.
    cmd.SetWindowCustomData(cmd.GetSplitterPaneHandle(splitter, root), 0x1234);
    Drag(Slice(root, 0), 400, 0);
    // The drag asks for 497, passes the place of the missing slice at 197 and stops at 290,
    // touching the third slice.
    EXPECT_EQ(X(Slice(root, 0)), 297 - 7) << "stops at the next slice there is";
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, cmd.GetSplitterChildPane(splitter, root, 0, 0)), 290);
    Drag(Slice(root, 2), -30, 0);
    // The first slice now ends at 290 + 7 = 297, exactly where this one begins, so it cannot move
    // left at all.
    EXPECT_EQ(X(Slice(root, 2)), 297);
    cmd.KillWindow(H(parent_));
}

TEST_F(SplitterGadget, PaneCommandsOnHandlesThatNameNoPaneDoNothing) {
    const std::uintptr_t splitter = NewSplitter();
    const std::uintptr_t other = cmd.MakeSplitterWindow(100, 100, H(parent_), 0);
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    cmd.SliceSplitterPane(splitter, root, 1, 1, 1);
    // This handle is taken from the grid and then outlives its pane, which the clearing below
    // removes.
    const std::uintptr_t cleared = cmd.GetSplitterChildPane(splitter, root, 1, 1);
    cmd.ClearSplitterPane(splitter, root, 1);
    int local = 0;
    const std::uintptr_t window = H(Make(0, 0, 50, 50));
    // Three ways for a handle to be wrong: a pane that was cleared, a living pane of another
    // splitter, and the address of something that is no pane.
    for (std::uintptr_t pane : {cleared, cmd.GetDefaultSplitterPane(other), reinterpret_cast<std::uintptr_t>(&local)}) {
        cmd.SliceSplitterPane(splitter, pane, 1, 1, 1);
        cmd.ClearSplitterPane(splitter, pane, 1);
        cmd.SetSplitterPaneWnd(splitter, pane, window, 1);
        cmd.SetSplitterRowMinHeight(splitter, pane, 0, 5);
        cmd.SetSplitterColumnMinWidth(splitter, pane, 0, 5);
        cmd.SetSplitterPaneRowHeight(splitter, pane, 0, 5);
        cmd.SetSplitterPaneColumnWidth(splitter, pane, 0, 5);
        EXPECT_EQ(cmd.GetSplitterPaneRowCount(splitter, pane), 0);
        EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, pane), 0);
        EXPECT_EQ(cmd.GetSplitterChildPane(splitter, pane, 0, 0), 0u);
        EXPECT_EQ(cmd.GetSplitterPaneHandle(splitter, pane), 0u);
        // A minimum of 5 was set just above, so reading 0 shows that it was stored nowhere.
        EXPECT_EQ(cmd.GetSplitterRowMinHeight(splitter, pane, 0), 0);
        EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, pane), 0);
        EXPECT_EQ(cmd.GetSplitterPaneRow(splitter, pane), 0);
        EXPECT_EQ(cmd.GetSplitterPaneColumnWidth(splitter, pane, 0), 0);
    }
    // Still 0, so no command wrote through the address it was given.
    EXPECT_EQ(local, 0);
    EXPECT_EQ(cmd.GetWindowParent(window), 0u) << "the window went into no pane";
    // The calls did not fall back on the root pane either, which stays in one piece as the
    // clearing left it.
    EXPECT_EQ(cmd.GetSplitterPaneColumnCount(splitter, root), 1);
    cmd.KillWindow(window);
    cmd.KillWindow(H(parent_));
}

TEST_F(SplitterGadget, ANestedGridWithATree) {
    std::string app;
    ASSERT_TRUE(host::CreateInstanceFolder(app));
    test::ScratchFolder folder;
    CQuonWnd* parent = Make(40, 40, 520, 360);
    const std::uintptr_t splitter = cmd.MakeSplitterWindow(500, 340, H(parent), 0);
    const std::uintptr_t root = cmd.GetDefaultSplitterPane(splitter);
    cmd.SliceSplitterPane(splitter, root, 1, 0, 1);
    cmd.SetSplitterPaneColumnWidth(splitter, root, 0, 180);
    const std::uintptr_t right = cmd.GetSplitterChildPane(splitter, root, 1, 0);
    // Slices only the right child, which makes a grid of two by two inside the second column of
    // the root.
    cmd.SliceSplitterPane(splitter, right, 1, 1, 1);
    cmd.SetSplitterSliceColor(splitter, 0x808080);
    const std::uintptr_t colours[] = {0xF0E0D0, 0xD0F0E0, 0xE0D0F0, 0xD0E0F0};
    // The remainder gives the column and the quotient the row: 0 to 3 name (0, 0), (1, 0), (0, 1)
    // and (1, 1).
    for (int i = 0; i < 4; ++i)
        cmd.SetWindowBackgroundColor(
            cmd.GetSplitterPaneHandle(splitter, cmd.GetSplitterChildPane(splitter, right, i % 2, i / 2)),
            static_cast<std::int32_t>(colours[i]));

    const std::uintptr_t left = cmd.GetSplitterChildPane(splitter, root, 0, 0);
    const std::uintptr_t tree = cmd.MakeTreeWindow(100, 100, cmd.GetSplitterPaneHandle(splitter, left), 1);
    // The tree was made inside the pane's window and now takes that window's place. It must
    // survive the kill asked for here, since its items are added afterwards.
    cmd.SetSplitterPaneWnd(splitter, left, tree, 1);
    // Writes a 16 by 16 bitmap of one colour, hence 256 equal pixels, and loads it as a window
    // image. The name only has to be unique within the scratch folder.
    auto image = [&](std::uint32_t argb, const char* name) {
        const std::string path = (folder.path() / (std::string(name) + ".bmp")).string();
        EXPECT_TRUE(
            test::WriteBytes(path, test::BmpFile(test::Picture{16, 16, std::vector<std::uint32_t>(256, argb)})));
        return cmd.LoadWinImage(path.c_str());
    };
    const std::uintptr_t folderIcon = image(0xFFE0B040, "folder"), fileIcon = image(0xFF4080D0, "file");
    // Parent 0 puts the item at the top level of the tree; the file items below pass this item's
    // handle instead.
    const std::uintptr_t project = cmd.MakeTreeItem(tree, "Project", 0);
    cmd.SetTreeItemNormalImage(tree, project, folderIcon);
    for (const char* name : {"main.tsl", "scene.tsl", "ui.tsl"})
        cmd.SetTreeItemNormalImage(tree, cmd.MakeTreeItem(tree, name, project), fileIcon);
    const std::uintptr_t assets = cmd.MakeTreeItem(tree, "Assets", 0);
    cmd.SetTreeItemNormalImage(tree, assets, folderIcon);
    cmd.ExpandTreeItem(tree, project);
    EXPECT_EQ(cmd.GetSplitterPaneWidth(splitter, left), 180);
    // A window put into a child pane belongs to the window of the pane that was sliced, here the
    // root's, and not to the pane window it replaced.
    EXPECT_EQ(cmd.GetWindowParent(tree), cmd.GetSplitterPaneHandle(splitter, root));
    cmd.SetWindowHasFrame(splitter, 0);
    Screenshot(Outer(parent), "splitter_gadget.png");
    cmd.KillWindow(H(parent));
    // The images are freed only after the window with the tree that shows them is gone.
    FreeAllWinImages();
    host::RemoveInstanceFolders();
}

}  // namespace
}  // namespace orv::gui
