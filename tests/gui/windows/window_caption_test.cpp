// Activation and the caption: active captions along the foreground window's top children, a DX
// window's inactive bit, the raising of a clicked window's ancestors, and the skin system menu
// that a skinned window opens from its caption icon, its caption strip or the task bar's request.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/intrusive_list.h"
#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/windows/window_activation.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class WindowCaption : public test::WindowFixture {
 protected:
    void TearDown() override {
        host::Host().mainWindow = nullptr;
        win::ClearMenuChoices();
        WindowFixture::TearDown();
    }
    static bool Active(const CQuonWnd* window) { return (window->captionState & kCaptionActive) != 0; }
    // A placement change, after which the window updates the active captions below its parent.
    static void Nudge(CQuonWnd* window) {
        const win::RECT rect = Outer(window);
        win::SetWindowPos(Hwnd(window), nullptr, rect.left + 1, rect.top, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    }
    // A click of a button at a screen point, never taken as the second of a double click.
    static void Click(win::POINT at, int button) {
        platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
        win::InjectClick(at.x, at.y, button);
        win::PumpPendingMessages();
    }
};

TEST_F(WindowCaption, ActiveCaptionsRunFromTheForegroundWindowDownItsTopChildren) {
    test::EngineRecorder engine;
    CQuonWnd* a = Make(0, 0, 400, 300);
    CQuonWnd* a1 = Make(10, 10, 100, 100, a);
    CQuonWnd* a2 = Make(150, 10, 100, 100, a);  // made last, so on top of a1
    CQuonWnd* bar = Make(0, 0, 400, 20, a);     // a tool bar host above both: never a top child
    bar->gadgetKind = GadgetKind::ToolBar;
    AppendListNode(a->bars, bar->barNode, bar);
    CQuonWnd* b = Make(500, 0, 300, 300);
    CQuonWnd* b1 = Make(10, 10, 100, 100, b);

    win::SetActiveWindow(Hwnd(a));
    Nudge(a);
    EXPECT_TRUE(Active(a));
    EXPECT_TRUE(Active(a2));
    EXPECT_FALSE(Active(a1));
    EXPECT_FALSE(Active(bar));
    EXPECT_FALSE(Active(b) || Active(b1));

    engine.repainted.clear();
    win::SetActiveWindow(Hwnd(b));
    Nudge(b);
    EXPECT_TRUE(Active(b) && Active(b1));
    EXPECT_FALSE(Active(a) || Active(a2)) << "the old chain is cleared";
    for (CQuonWnd* changed : {a, a2, b, b1})
        EXPECT_EQ(std::count(engine.repainted.begin(), engine.repainted.end(), changed), 1) << "repainted once";

    // Deactivated in favour of no window of this program: no caption stays active.
    win::SetActiveWindow(nullptr);
    EXPECT_FALSE(Active(b) || Active(b1));
    bar->gadgetKind = GadgetKind::None;
}

TEST_F(WindowCaption, ADxWindowsInactiveBitFollowsItsMinimisedActivation) {
    test::EngineRecorder engine;
    CQuonWnd* window = Make(0, 0, 300, 200);
    int dx = 0;
    window->gadgetKind = GadgetKind::DxWindow;
    window->hostedControl = &dx;
    win::SendMessage(Hwnd(window), win::WM_ACTIVATE, win::MAKEWPARAM(win::WA_ACTIVE, 1), 0);
    win::SendMessage(Hwnd(window), win::WM_ACTIVATE, win::MAKEWPARAM(win::WA_INACTIVE, 0), 0);
    EXPECT_EQ(engine.dxInactive, (std::vector<std::pair<void*, bool>>{{&dx, true}, {&dx, false}}));
    window->gadgetKind = GadgetKind::None;
    window->hostedControl = nullptr;
}

TEST_F(WindowCaption, AClickBringsTheWindowAndItsAncestorsToTheTopOfTheirSiblings) {
    CQuonWnd* parent = Make(0, 0, 500, 400);
    CQuonWnd* lower = Make(10, 10, 200, 200, parent);
    CQuonWnd* upper = Make(300, 10, 150, 150, parent);  // made last: on top
    CQuonWnd* inner = Make(10, 10, 50, 50, lower);
    CQuonWnd* innerSibling = Make(100, 10, 50, 50, lower);
    ASSERT_EQ(win::GetWindow(Hwnd(parent), win::GW_CHILD), Hwnd(upper));
    ASSERT_EQ(win::GetWindow(Hwnd(lower), win::GW_CHILD), Hwnd(innerSibling));
    Click(ClientToScreenPoint(inner, 20, 20), 0);
    EXPECT_EQ(win::GetWindow(Hwnd(parent), win::GW_CHILD), Hwnd(lower));
    EXPECT_EQ(win::GetWindow(Hwnd(lower), win::GW_CHILD), Hwnd(inner));
    EXPECT_EQ(win::GetFocus(), Hwnd(inner));
}

int g_closes = 0;
void CountClose(std::uintptr_t) { ++g_closes; }

class SkinSystemMenu : public WindowCaption {
 protected:
    void SetUp() override {
        WindowCaption::SetUp();
        main = Make(0, 0, 0, 0);
        host::Host().mainWindow = main;
        window = Make(100, 100, 300, 250);
        window->moreFlags |= kWindowSkinOn;
        menu = win::GetSystemMenu(Hwnd(main), 0);
    }
    // The enabled states of the menu's restore, move, size, minimise and maximise items.
    std::vector<bool> States() const {
        std::vector<bool> enabled;
        for (win::UINT position = 0; position < 5; ++position)
            enabled.push_back(!(win::GetMenuState(menu, position, win::MF_BYPOSITION) & win::MF_GRAYED));
        return enabled;
    }
    // Opens the menu as the task bar asks for it, choosing `choice`.
    void Request(win::UINT choice) {
        win::QueueMenuChoice(choice);
        win::SendMessage(Hwnd(window), win::WM_SYSMENU_REQUEST, 0, 0);
        win::PumpPendingMessages();
    }
    static win::POINT Relative(const CQuonWnd* w, int x, int y) {
        const win::RECT rect = Outer(w);
        return win::POINT{rect.left + x, rect.top + y};
    }

    CQuonWnd* main = nullptr;
    CQuonWnd* window = nullptr;
    win::HMENU menu = nullptr;
};

TEST_F(SkinSystemMenu, TheCaptionIconOpensTheMainWindowsSystemMenuWhoseChoicesActOnTheWindow) {
    const win::POINT icon = Relative(window, 10, 10);  // inside the caption icon's square
    win::QueueMenuChoice(static_cast<win::UINT>(win::SC_MINIMIZE));
    Click(icon, 0);
    const win::TrackedMenu shown = win::LastTrackedMenu();
    EXPECT_EQ(shown.menu, menu);
    EXPECT_EQ(shown.owner, Hwnd(window));
    EXPECT_EQ(shown.point.x, icon.x);
    EXPECT_EQ(shown.point.y, icon.y);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true, true})) << "restored: no restore, move, size";
    EXPECT_TRUE(win::IsIconic(Hwnd(window))) << "the choice minimised the window";

    Request(static_cast<win::UINT>(win::SC_RESTORE));
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false, false, true})) << "minimised";
    EXPECT_FALSE(win::IsIconic(Hwnd(window)));

    Request(static_cast<win::UINT>(win::SC_MAXIMIZE));
    EXPECT_TRUE(win::IsZoomed(Hwnd(window)));
    Request(0);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false, true, false})) << "maximised";
    Request(static_cast<win::UINT>(win::SC_RESTORE));

    window->savedSystemButtons &= ~(win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX);
    Request(0);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, false, false})) << "without the buttons";
    EXPECT_EQ(Gui().systemMenuWindow, window);

    // Close asks the window to close, as its close button does; the program goes on.
    g_closes = 0;
    window->closeCallback = CountClose;
    const std::uintptr_t handle = window->Handle();
    Request(static_cast<win::UINT>(win::SC_CLOSE));
    EXPECT_EQ(g_closes, 1);
    EXPECT_EQ(WindowFromHandle(handle), nullptr) << "auto-close lets it go";
    win::MSG quit{};
    EXPECT_FALSE(win::PeekMessage(&quit, win::kThreadMessagesOnly, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
}

TEST_F(SkinSystemMenu, ARightClickOnTheCaptionOpensTheSkinMenuOnlyWhenReleasedInTheCaptionStrip) {
    struct Case {
        const char* what;
        bool skin;
        win::POINT at;  // relative to the window
        bool opens;
    } cases[] = {
        {"skinned, on the caption", true, {150, 12}, true},
        {"skinned, on the bottom border", true, {150, 248}, false},
        {"not skinned, with a system menu", false, {170, 12}, false},
    };
    for (const Case& c : cases) {
        window->moreFlags = c.skin ? kWindowSkinOn : 0;
        const win::POINT at = Relative(window, c.at.x, c.at.y);
        platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
        win::InjectMouseMove(at.x, at.y);
        win::InjectMouseButton(1, true);
        win::PumpPendingMessages();
        const win::TrackedMenu beforeRelease = win::LastTrackedMenu();
        EXPECT_FALSE(beforeRelease.point.x == at.x && beforeRelease.point.y == at.y)
            << c.what << ": the press shows nothing";
        win::InjectMouseButton(1, false);
        win::PumpPendingMessages();
        const win::TrackedMenu shown = win::LastTrackedMenu();
        EXPECT_EQ(shown.point.x == at.x && shown.point.y == at.y, c.opens) << c.what;
    }
}

}  // namespace
}  // namespace orv::gui
