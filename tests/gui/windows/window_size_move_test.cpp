// The system's modal move and size loops through the injection calls: the in-loop bit, child
// windows kept between their parent's bars, and sound mixing while the program's own loop waits.

#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/state/host_state.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/system/system_metrics.h"
#include "services/input/input_state.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// The assembled engine, counting the sound mixes the window procedure asks for.
class CountingSound : public host::EngineSubsystems {
 public:
    // Whatever the argument says, the call counts as one mix and no sound is made.
    void MixSoundOutput(bool) override { ++mixes; }
    int mixes = 0;
};

class WindowSizeMove : public test::WindowFixture {
 protected:
    // The result is in the parent's client coordinates, so the child must have a parent. The null
    // source means screen coordinates, and the count of 2 moves both corners, as a RECT is laid
    // out like two points.
    static win::RECT InParent(const CQuonWnd* child) {
        win::RECT rect{};
        win::GetWindowRect(child->GetSafeHwnd(), &rect);
        win::MapWindowPoints(nullptr, child->parent->GetSafeHwnd(), reinterpret_cast<win::POINT*>(&rect), 2);
        return rect;
    }
};

// The hook is a plain function and cannot carry state, so its record is kept here. A test has to
// clear it before use.
std::vector<bool> g_inLoopAtMoving;
void RecordLoopBit(std::uintptr_t window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message == win::WM_MOVING)
        g_inLoopAtMoving.push_back((WindowFromHandle(window)->moreFlags & kWindowInSizeMove) != 0);
}

// Each step is an offset from where the loop began, not from the step before: 100 + 40 gives 140
// and 100 + 30 gives 130. The two steps give two WM_MOVING messages, hence two recorded values.
TEST_F(WindowSizeMove, TheInLoopBitHoldsFromEnterToExitAndTheWindowMoves) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    g_inLoopAtMoving.clear();
    window->messageHook = RecordLoopBit;
    const win::POINT steps[] = {{5, 5}, {40, 30}};
    win::InjectMoveLoop(window->GetSafeHwnd(), steps, 2);
    EXPECT_EQ(g_inLoopAtMoving, (std::vector<bool>{true, true}));
    // The loop has ended by the time the injection call returns, so the bit must be clear again.
    EXPECT_FALSE(window->moreFlags & kWindowInSizeMove);
    win::RECT rect{};
    win::GetWindowRect(window->GetSafeHwnd(), &rect);
    EXPECT_EQ(rect.left, 140);
    EXPECT_EQ(rect.top, 130);
    // The hook is taken off first, so the messages of the window's end no longer reach it.
    window->messageHook = nullptr;
    KillQuonWindow(window);
}

// A bar host docked in the parent, as the tool-bar and status-bar creators dock theirs.
void DockBar(CQuonWnd* parent, CQuonWnd* bar, GadgetKind kind) {
    // The list node is part of the bar's window and names it as owner, which is how the tests
    // below get from the parent's list back to each bar.
    bar->gadgetKind = kind;
    AppendListNode(parent->bars, bar->barNode, bar);
}

// The steps of 500 pixels go far past both limits. The upper limit is the tool bar's height of 28.
// The lower one is the bottom of the client area less the status bar's height of 20, not the y of
// 300 the bar was made at.
TEST_F(WindowSizeMove, SizingAChildKeepsItAndTheCursorBetweenItsParentsBars) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    DockBar(parent, Make(0, 0, 100, 28, parent), GadgetKind::ToolBar);
    DockBar(parent, Make(0, 300, 100, 20, parent), GadgetKind::StatusBar);
    CQuonWnd* child = Make(40, 60, 200, 150, parent);
    win::RECT client{};
    win::GetClientRect(parent->GetSafeHwnd(), &client);

    struct Case {
        const char* what;
        win::WPARAM edge;
        int dy;
    };
    const Case cases[] = {
        {"top edge far up", win::WMSZ_TOP, -500},
        {"top-left corner far up", win::WMSZ_TOPLEFT, -500},
        {"bottom edge far down", win::WMSZ_BOTTOM, 500},
        {"bottom-right corner far down", win::WMSZ_BOTTOMRIGHT, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same place and size, since the case before has resized the
        // child.
        win::SetWindowPos(child->GetSafeHwnd(), nullptr, 40, 60, 200, 150, win::SWP_NOZORDER);
        // The cursor starts at (100, 100) in the parent, so the step alone would carry it to y
        // -400 or 600.
        win::POINT start{100, 100};
        win::ClientToScreen(parent->GetSafeHwnd(), &start);
        win::SetCursorPos(start.x, start.y);
        const win::POINT step{0, c.dy};
        win::InjectSizeLoop(child->GetSafeHwnd(), c.edge, &step, 1);
        const win::RECT rect = InParent(child);
        win::POINT cursor{};
        win::GetCursorPos(&cursor);
        win::ScreenToClient(parent->GetSafeHwnd(), &cursor);
        // Unchecked, the top edge would go from 60 to -440; it is held at 28. The bottom edge is
        // not being dragged and stays at 60 + 150 = 210.
        if (c.dy < 0) {
            EXPECT_EQ(rect.top, 28);
            EXPECT_EQ(rect.bottom, 210);
            EXPECT_EQ(cursor.y, 28);
        } else {
            // Here the top stays at 60, while the bottom, which would go from 210 to 710, is held
            // above the status bar. The cursor stops at the same line.
            EXPECT_EQ(rect.top, 60);
            EXPECT_EQ(rect.bottom, client.bottom - 20);
            EXPECT_EQ(cursor.y, client.bottom - 20);
        }
    }
    KillQuonWindow(parent);
}

// Each case moves the window twice, by the system's move loop and then by a drag area, because
// both ways must follow the same rule for sound.
TEST_F(WindowSizeMove, SoundMixesDuringMovesOnlyWhenNotPausedAndOutsideTheProgramsCode) {
    struct Case {
        const char* what;
        bool pause;
        bool inProgramCode;
        bool mixes;
    };
    const Case cases[] = {
        {"pause on size-move", true, false, false},
        {"no pause", false, false, true},
        {"the program's own code runs", false, true, false},
    };
    // The normal subsystems are remembered so that they can be put back after each case.
    host::EngineSubsystems& assembled = host::Engine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuonWnd* window = Make(100, 100, 300, 200);
        // An area given as four zeros still takes in the point (20, 20) pressed below, so a drag
        // from there moves the window.
        AddDragArea(*window, 0, 0, 0, 0);
        host::Host().pauseOnSizeMove = c.pause;
        host::Host().inProgramCode = c.inProgramCode;
        CountingSound sound;
        // The counter is put in after the window is made, so only mixes during the moves are
        // counted.
        host::SetEngineSubsystems(&sound);

        const win::POINT steps[] = {{10, 0}, {20, 5}};
        win::InjectMoveLoop(window->GetSafeHwnd(), steps, 2);
        // The count of the first move is saved and set back to 0, so that the second move is
        // measured alone.
        const int byLoop = sound.mixes;
        sound.mixes = 0;
        win::POINT inside{20, 20};
        win::ClientToScreen(window->GetSafeHwnd(), &inside);
        // The cursor is placed before the button goes down, as the press takes effect where the
        // cursor is.
        win::InjectMouseMove(inside.x, inside.y);
        win::InjectMouseButton(0, true);
        win::InjectMouseMove(inside.x + 30, inside.y + 10);
        win::InjectMouseButton(0, false);
        win::PumpPendingMessages();
        const int byArea = sound.mixes;
        // The counter is a local of this pass and must be replaced before it goes out of scope, or
        // the engine would keep a pointer to a dead object.
        host::SetEngineSubsystems(&assembled);

        // The number of mixes is not fixed; what counts is whether there were any.
        EXPECT_EQ(byLoop > 0, c.mixes) << byLoop;
        EXPECT_EQ(byArea > 0, c.mixes) << byArea;
        win::RECT rect{};
        win::GetWindowRect(window->GetSafeHwnd(), &rect);
        // The left edge starts at 100, the loop's last step adds 20 and the drag adds 30, which
        // makes 150.
        EXPECT_EQ(rect.left, 150) << "the window moves either way";
        KillQuonWindow(window);
    }
}

// The pass with 0 docks no bar at all. It shows that the child is parked at the very bottom when
// there is nothing to rise above.
TEST_F(WindowSizeMove, AMinimisedChildRisesAboveItsParentsStatusBar) {
    for (const int statusBar : {20, 0}) {
        SCOPED_TRACE(statusBar);
        CQuonWnd* parent = Make(50, 50, 600, 400);
        if (statusBar > 0) DockBar(parent, Make(0, 0, 600, statusBar, parent), GadgetKind::StatusBar);
        CQuonWnd* child = Make(30, 60, 200, 150, parent);
        win::ShowWindow(child->GetSafeHwnd(), win::SW_MINIMIZE);
        ASSERT_TRUE(win::IsIconic(child->GetSafeHwnd()));
        win::RECT client{};
        win::GetClientRect(parent->GetSafeHwnd(), &client);
        EXPECT_EQ(InParent(child).bottom, client.bottom - statusBar) << "parked at the bottom, above the bar";
        // The bars are only windows marked as hosts with no control behind them, so the mark is
        // taken off before the parent is killed along with them.
        for (auto* node = parent->bars.first; node != nullptr; node = node->next)
            node->owner->gadgetKind = GadgetKind::None;
        KillQuonWindow(parent);
    }
}

TEST_F(WindowSizeMove, AFramelessZoomedChildGivesUpItsCaptionDepthAtTheTop) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    DockBar(parent, Make(0, 0, 600, 28, parent), GadgetKind::ToolBar);
    CQuonWnd* child = Make(30, 60, 200, 150, parent);
    SetWindowHasFrame(*child, false);
    win::ShowWindow(child->GetSafeHwnd(), win::SW_SHOWMAXIMIZED);
    // The placement made below depends on this bit, so the test stops here if maximising did not
    // set it.
    ASSERT_TRUE(child->moreFlags & kWindowMaximised);
    SetWindowWidth(*parent, 500, true);  // a placement now that the child has its maximised bit
    win::RECT frame{0, 0, 0, 0};
    // Starting from an empty rectangle leaves just the reach of the frame for the child's present
    // styles: top comes out negative and bottom positive.
    win::AdjustWindowRectEx(&frame, child->GetStyle(), 0, child->GetExStyle());
    win::RECT parentClient{};
    win::GetClientRect(parent->GetSafeHwnd(), &parentClient);
    const win::RECT outer = InParent(child);
    EXPECT_EQ(outer.left, -4);
    // As frame.top is negative, adding it moves the edge up. If it were -23, the top would be 28 -
    // 4 - 23 + 2 = 3.
    EXPECT_EQ(outer.top, 28 - 4 + frame.top + 2) << "the caption's depth (less 2) above the system's place";
    EXPECT_EQ(outer.bottom, parentClient.bottom + 1 + frame.bottom) << "the bottom stays where the fit put it";
    for (auto* node = parent->bars.first; node != nullptr; node = node->next)
        node->owner->gadgetKind = GadgetKind::None;
    KillQuonWindow(parent);
}

// A child that asks for the top of the Z order is put directly below the lowest docked bar. The
// bars themselves may change places, and the limit moves with them.
TEST_F(WindowSizeMove, ChildrenStayBelowTheLowestOfTheirParentsDockedBars) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    CQuonWnd* tool = Make(0, 0, 600, 28, parent);
    DockBar(parent, tool, GadgetKind::ToolBar);
    CQuonWnd* status = Make(0, 300, 600, 20, parent);  // made after the tool bar was docked: below it
    DockBar(parent, status, GadgetKind::StatusBar);
    CQuonWnd* child = Make(30, 60, 200, 150, parent);
    CQuonWnd* other = Make(300, 60, 200, 150, parent);
    // The parent's children from the top of the Z order.
    auto stack = [&] {
        std::vector<CQuonWnd*> found;
        // GW_CHILD gives the topmost child and GW_HWNDNEXT the one beneath it, so the list runs
        // from top to bottom. Children other than these four would be left out.
        for (win::HWND h = win::GetWindow(parent->GetSafeHwnd(), win::GW_CHILD); h != nullptr;
             h = win::GetWindow(h, win::GW_HWNDNEXT))
            for (CQuonWnd* w : {tool, status, child, other})
                if (w->GetSafeHwnd() == h) found.push_back(w);
        return found;
    };
    // The last child made stands highest among the ordinary ones, so other comes before child.
    EXPECT_EQ(stack(), (std::vector<CQuonWnd*>{tool, status, other, child})) << "made and raised below the bars";
    // The zeros for place and size are ignored because of the two flags; only the order changes.
    win::SetWindowPos(child->GetSafeHwnd(), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    EXPECT_EQ(stack(), (std::vector<CQuonWnd*>{tool, status, child, other}));
    // With the status bar raised, the tool bar becomes the lowest bar and is the one that children
    // must now stay under.
    win::SetWindowPos(status->GetSafeHwnd(), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    EXPECT_EQ(stack(), (std::vector<CQuonWnd*>{status, tool, child, other})) << "a bar rises freely";
    win::SetWindowPos(other->GetSafeHwnd(), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    EXPECT_EQ(stack(), (std::vector<CQuonWnd*>{status, tool, other, child})) << "now below the tool bar";
    for (CQuonWnd* bar : {tool, status}) bar->gadgetKind = GadgetKind::None;
    KillQuonWindow(parent);
}

}  // namespace
}  // namespace orv::gui
