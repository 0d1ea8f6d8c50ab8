// The system's modal move and size loops through the injection calls: the in-loop bit, child
// windows kept between their parent's bars, and sound mixing while the program's own loop waits.

#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/placement/drag_area.h"
#include "host/app/engine_hooks.h"
#include "host/app/host_state.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/windows/window_coordinates.h"
#include "platform/win/windows/window_placement.h"
#include "platform/win/windows/window_styles.h"
#include "services/input/input_state.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// The assembled engine, counting the sound mixes the window procedure asks for.
class CountingSound : public host::EngineSubsystems {
 public:
    void MixSoundOutput(bool) override { ++mixes; }
    int mixes = 0;
};

class WindowSizeMove : public test::WindowFixture {
 protected:
    static win::RECT InParent(const CQuonWnd* child) {
        win::RECT rect{};
        win::GetWindowRect(child->GetSafeHwnd(), &rect);
        win::MapWindowPoints(nullptr, child->parent->GetSafeHwnd(), reinterpret_cast<win::POINT*>(&rect), 2);
        return rect;
    }
};

std::vector<bool> g_inLoopAtMoving;
void RecordLoopBit(std::uintptr_t window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message == win::WM_MOVING)
        g_inLoopAtMoving.push_back((WindowFromHandle(window)->moreFlags & kWindowInSizeMove) != 0);
}

TEST_F(WindowSizeMove, TheInLoopBitHoldsFromEnterToExitAndTheWindowMoves) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    g_inLoopAtMoving.clear();
    window->messageHook = RecordLoopBit;
    const win::POINT steps[] = {{5, 5}, {40, 30}};
    win::InjectMoveLoop(window->GetSafeHwnd(), steps, 2);
    EXPECT_EQ(g_inLoopAtMoving, (std::vector<bool>{true, true}));
    EXPECT_FALSE(window->moreFlags & kWindowInSizeMove);
    win::RECT rect{};
    win::GetWindowRect(window->GetSafeHwnd(), &rect);
    EXPECT_EQ(rect.left, 140);
    EXPECT_EQ(rect.top, 130);
    window->messageHook = nullptr;
    KillQuonWindow(window);
}

// A bar host docked in the parent, as the tool-bar and status-bar creators dock theirs.
void DockBar(CQuonWnd* parent, CQuonWnd* bar, GadgetKind kind) {
    bar->gadgetKind = kind;
    AppendListNode(parent->bars, bar->barNode, bar);
}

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
        win::SetWindowPos(child->GetSafeHwnd(), nullptr, 40, 60, 200, 150, win::SWP_NOZORDER);
        win::POINT start{100, 100};
        win::ClientToScreen(parent->GetSafeHwnd(), &start);
        win::SetCursorPos(start.x, start.y);
        const win::POINT step{0, c.dy};
        win::InjectSizeLoop(child->GetSafeHwnd(), c.edge, &step, 1);
        const win::RECT rect = InParent(child);
        win::POINT cursor{};
        win::GetCursorPos(&cursor);
        win::ScreenToClient(parent->GetSafeHwnd(), &cursor);
        if (c.dy < 0) {
            EXPECT_EQ(rect.top, 28);
            EXPECT_EQ(rect.bottom, 210);
            EXPECT_EQ(cursor.y, 28);
        } else {
            EXPECT_EQ(rect.top, 60);
            EXPECT_EQ(rect.bottom, client.bottom - 20);
            EXPECT_EQ(cursor.y, client.bottom - 20);
        }
    }
    KillQuonWindow(parent);
}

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
    host::EngineSubsystems& assembled = host::Engine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuonWnd* window = Make(100, 100, 300, 200);
        AddDragArea(*window, 0, 0, 0, 0);
        host::Host().pauseOnSizeMove = c.pause;
        host::Host().inProgramCode = c.inProgramCode;
        CountingSound sound;
        host::SetEngineSubsystems(&sound);

        const win::POINT steps[] = {{10, 0}, {20, 5}};
        win::InjectMoveLoop(window->GetSafeHwnd(), steps, 2);
        const int byLoop = sound.mixes;
        sound.mixes = 0;
        win::POINT inside{20, 20};
        win::ClientToScreen(window->GetSafeHwnd(), &inside);
        win::InjectMouseMove(inside.x, inside.y);
        win::InjectMouseButton(0, true);
        win::InjectMouseMove(inside.x + 30, inside.y + 10);
        win::InjectMouseButton(0, false);
        win::PumpPendingMessages();
        const int byArea = sound.mixes;
        host::SetEngineSubsystems(&assembled);

        EXPECT_EQ(byLoop > 0, c.mixes) << byLoop;
        EXPECT_EQ(byArea > 0, c.mixes) << byArea;
        win::RECT rect{};
        win::GetWindowRect(window->GetSafeHwnd(), &rect);
        EXPECT_EQ(rect.left, 150) << "the window moves either way";
        KillQuonWindow(window);
    }
}

}  // namespace
}  // namespace orv::gui
