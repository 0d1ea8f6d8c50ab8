// Window objects from creation to destruction: the creation record's rules, placement below a
// parent's tool bar, the close protocol, and kills that reach windows inside their window
// procedure (run under the sanitizers, where freeing such a window too early is caught).

#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/placement/window_geometry.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/host_state.h"
#include "host/binding/live_records.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Creates windows from zeroed records, then closes or kills them and checks what remains. Since a
// killed window's pointer must not be used again, tests save its handle or HWND first and look
// that up afterwards. The close and hook tests pass their target and results through file-level
// globals, which are set before the message is sent. Messages are sent rather than posted, so the
// outcome is settled when the call returns. The two tests that name a main window put the host's
// fields back at the end.
class WindowLifetime : public test::WindowFixture {
 protected:
    // A window made hidden, as records are by default.
    static CQuonWnd* MakeHidden(int x, int y, int width, int height, CQuonWnd* parent = nullptr, bool popup = false,
                                bool centre = false, bool clientSize = false) {
        // The braces zero the whole record, so the fields not set below, among them the visible
        // byte, stay off.
        WindowCreationRecord record{};
        record.x = x;
        record.y = y;
        record.width = width;
        record.height = height;
        // A record names its parent by handle, not by pointer; 0 asks for a window without a
        // parent.
        record.parent = parent != nullptr ? parent->Handle() : 0;
        record.popup = popup;
        record.centre = centre;
        record.clientSize = clientSize;
        // Creation may write to the record, as it does for a popup. That is harmless here because
        // the record is local, but a test that checks such changes has to build its own.
        return CreateQuonWindow(&record);
    }

    // With client set, the answer leaves out the frame and a docked tool bar. A child's outer
    // position is relative to its parent's client area, so a child made at x = 5 reads left = 5.
    static win::RECT Rectangle(const CQuonWnd& window, bool client) {
        win::RECT rect{};
        GetWindowRectangle(window, rect, client);
        return rect;
    }
};

// The record asks for a parent, centring and a popup at once, to show that the popup wins. It is
// built here rather than in MakeHidden because the test has to see which fields creation cleared.
TEST_F(WindowLifetime, APopupRecordLosesParentAndCentringAndIsAFramelessTopmostWindow) {
    CQuonWnd* owner = MakeHidden(0, 0, 300, 300);
    WindowCreationRecord record{};
    record.x = 40;
    record.y = 50;
    record.width = 120;
    record.height = 80;
    record.parent = owner->Handle();
    record.centre = 1;
    record.popup = 1;
    CQuonWnd* popup = CreateQuonWindow(&record);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(record.parent, 0u) << "the caller's record is changed";
    EXPECT_EQ(record.centre, 0);
    EXPECT_EQ(popup->parent, nullptr);
    EXPECT_FALSE(popup->flags & kWindowChild);
    EXPECT_EQ(GetWindowByIndexCore(1), popup) << "a popup joins the top-level list";
    EXPECT_TRUE(popup->GetExStyle() & win::WS_EX_TOPMOST);
    EXPECT_TRUE(popup->flags & kWindowFrameless);
    // Comparing with both bits matters: a plain truth test would pass with just one of the two
    // sizing directions blocked.
    EXPECT_EQ(popup->flags & (kWindowNoSizeX | kWindowNoSizeY), kWindowNoSizeX | kWindowNoSizeY);
    EXPECT_FALSE(popup->GetStyle() & win::WS_THICKFRAME);
    const win::RECT rect = Rectangle(*popup, false);
    // Centring would have moved it: a window 120 wide on a 1920 wide work area would start at
    // (1920 - 120) / 2 = 900.
    EXPECT_EQ(rect.left, 40) << "not centred";
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 120);
}

TEST_F(WindowLifetime, ACreatedWindowStartsWithTheDocumentedState) {
    CQuonWnd* window = MakeHidden(100, 200, 320, 240);
    ASSERT_NE(window, nullptr);
    // The comparison is exact, so another flag set by default fails it just as a lost one does.
    EXPECT_EQ(window->flags, kWindowRestored | kWindowAutoClose);
    EXPECT_EQ(window->moreFlags, 0);
    EXPECT_EQ(window->savedSystemButtons, kAllSystemButtons);
    EXPECT_EQ(window->backgroundColour, 0xFFFFFFu);
    EXPECT_TRUE(host::IsLiveRecord(window->Handle(), host::HandleType::Window));
    // The mask picks out the bits of an overlapped window and requires them all; other style bits
    // are free to differ.
    EXPECT_EQ(window->GetStyle() & 0xCF0000u, 0xCF0000u) << "overlapped window styles";
    EXPECT_FALSE(window->IsWindowVisible()) << "the record's visible byte is off";
    const win::RECT rect = Rectangle(*window, false);
    EXPECT_EQ(rect.left, 100) << "a top-level window keeps where it was created";
    EXPECT_EQ(rect.top, 200);
    EXPECT_EQ(Gui().captionTrackX, -1);
}

// Either the record's own switch or the global setting is enough to make 400 by 300 mean the
// client area. A width of -1 marks the case where neither is on and the size is the outer one.
TEST_F(WindowLifetime, ClientSizeRecordsGiveTheClientArea) {
    struct Case {
        bool recordSwitch;
        bool setting;
        int expectedClientWidth;  // of a 400 by 300 request
    } cases[] = {{false, false, -1}, {true, false, 400}, {false, true, 400}};
    for (const Case& c : cases) {
        // The setting outlives a single creation, so each round writes it, including the false
        // ones.
        SetCreationClientSize(c.setting);
        CQuonWnd* window = MakeHidden(60, 70, 400, 300, nullptr, false, false, c.recordSwitch);
        ASSERT_NE(window, nullptr);
        win::RECT client{};
        // GetClientRect answers with left and top at 0, so right and bottom are the client width
        // and height.
        win::GetClientRect(window->GetSafeHwnd(), &client);
        const win::RECT outer = Rectangle(*window, false);
        if (c.expectedClientWidth < 0) {
            EXPECT_EQ(outer.right - outer.left, 400) << "outer size";
            EXPECT_LT(client.right, 400);
        } else {
            EXPECT_EQ(client.right, 400);
            EXPECT_EQ(client.bottom, 300);
            // Position follows the same rule as size: 60, 70 names the client corner, and the
            // frame lies to the left of it and above.
            EXPECT_EQ(Rectangle(*window, true).left, 60) << "the client area starts at x";
            EXPECT_EQ(Rectangle(*window, true).top, 70);
        }
        KillQuonWindow(window);
    }
}

// A docked tool-bar host, as the tool-bar gadget makes one: a child of kind 15 in the parent's bar
// list.
CQuonWnd* DockToolBar(CQuonWnd& parent, int height) {
    // Position and the visible byte stay zero. The kind and the list entry are added by hand after
    // creation, so a test must dock the bar before it makes a child that should start below it.
    WindowCreationRecord record{};
    record.width = 200;
    record.height = height;
    record.parent = parent.Handle();
    CQuonWnd* bar = CreateQuonWindow(&record);
    bar->gadgetKind = GadgetKind::ToolBar;
    // The node is a member of the bar, so the entry is tied to the bar's own lifetime.
    AppendListNode(parent.bars, bar->barNode, bar);
    return bar;
}

// Placement moves the child by the bar's height: a requested y of 0 becomes 0 + 28. The x is left
// alone because the bar takes room at the top only.
TEST_F(WindowLifetime, AChildStartsBelowItsParentsToolBar) {
    CQuonWnd* parent = MakeHidden(0, 0, 400, 300);
    DockToolBar(*parent, 28);
    EXPECT_EQ(parent->GetToolBarHeight(), 28);
    CQuonWnd* child = MakeHidden(5, 0, 100, 50, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, parent);
    EXPECT_TRUE(child->flags & kWindowChild);
    const win::RECT rect = Rectangle(*child, false);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 28) << "y = 0 sits right below the 28-pixel tool bar";
    // Three windows exist by now, the parent, the bar and the child, but just the parent counts.
    EXPECT_EQ(CountWindows(), 1) << "children are not top-level";
    // Taking the difference of two tops cancels the parent's position, which leaves the caption
    // and border plus the bar.
    EXPECT_EQ(Rectangle(*parent, true).top - Rectangle(*parent, false).top, GetFrameWidths(*parent).top + 28)
        << "the parent's client rectangle excludes its tool bar";
}

// The reference area depends on the parent: a child is centred in the parent's client area, a
// top-level window on the work area. The parent lands at (1920 - 400) / 2 = 760 and (1040 - 300) /
// 2 = 370, and the zeros passed as x and y have no effect.
TEST_F(WindowLifetime, CentringPlacesAChildInItsParentAndAWindowOnTheWorkArea) {
    CQuonWnd* parent = MakeHidden(0, 0, 400, 300, nullptr, false, true);
    CQuonWnd* child = MakeHidden(0, 0, 100, 50, parent, false, true);
    win::RECT parentClient{};
    win::GetClientRect(parent->GetSafeHwnd(), &parentClient);
    const win::RECT childRect = Rectangle(*child, false);
    EXPECT_EQ(childRect.left, (parentClient.right - 100) / 2);
    EXPECT_EQ(childRect.top, (parentClient.bottom - 50) / 2);
    const win::RECT parentRect = Rectangle(*parent, false);
    EXPECT_EQ(parentRect.left, (1920 - 400) / 2) << "centred on the 1920 x 1040 work area";
    EXPECT_EQ(parentRect.top, (1040 - 300) / 2);
}

// Three bad inputs are tried: the handle of a window already killed, a number not taken from a
// window, and no record at all. Each has to give null without leaving a partly made object behind.
TEST_F(WindowLifetime, AnInvalidParentInARecordFailsTheCreationAndLeavesNothing) {
    CQuonWnd* window = MakeHidden(0, 0, 100, 100);
    // The handle is read before the kill, after which the pointer must not be used.
    const std::uintptr_t stale = window->Handle();
    KillQuonWindow(window);
    // The count is taken after the kill, so it is the level that the failed creations have to
    // leave unchanged.
    const std::size_t live = host::LiveRecordCount();
    WindowCreationRecord record{};
    record.width = 10;
    record.height = 10;
    record.parent = stale;
    EXPECT_EQ(CreateQuonWindow(&record), nullptr);
    record.parent = 0x1234;
    EXPECT_EQ(CreateQuonWindow(&record), nullptr);
    EXPECT_EQ(CreateQuonWindow(nullptr), nullptr);
    EXPECT_EQ(CountWindows(), 0);
    EXPECT_EQ(host::LiveRecordCount(), live);
}

// A handle left in the cell makes the next creation wrap that existing window instead of making a
// new one. The kill at the end shows that the adopted window is then destroyed like one of our
// own.
TEST_F(WindowLifetime, AWindowAdoptsTheForeignHandleLeftInDeveloperCellOne) {
    platform::mfc::CWnd foreign;
    ASSERT_TRUE(foreign.CreateEx(0, platform::mfc::CFrameWnd::DefaultClassName(), "", win::WS_POPUP,
                                 win::RECT{0, 0, 30, 30}, nullptr, 0));
    // Detach parts the handle from the local object, whose destructor would otherwise destroy the
    // window too.
    const win::HWND hwnd = foreign.Detach();
    host::WriteDeveloperCell(host::kAdoptWindowCell, reinterpret_cast<std::uintptr_t>(hwnd));
    CQuonWnd* window = MakeHidden(0, 0, 100, 100);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(host::ReadDeveloperCell(host::kAdoptWindowCell), 0u) << "the cell is used once";
    EXPECT_EQ(window->GetSafeHwnd(), hwnd);
    EXPECT_EQ(window->adoptedHandle, hwnd);
    EXPECT_EQ(CountWindows(), 0) << "an adopted window is in no list";
    EXPECT_TRUE(KillQuonWindow(window));
    EXPECT_FALSE(win::IsWindow(hwnd));

    // The cell is emptied even when adoption fails; a bad value left in it would spoil the next
    // creation as well.
    host::WriteDeveloperCell(host::kAdoptWindowCell, 0x5000);  // no window at all
    EXPECT_EQ(MakeHidden(0, 0, 100, 100), nullptr);
    EXPECT_EQ(host::ReadDeveloperCell(host::kAdoptWindowCell), 0u);
}

// Close callbacks for the close protocol: one counts, one also keeps the window open.
int g_closeCalls = 0;
// It leaves the flags alone, so whether the window survives depends on auto-close.
void CountClose(std::uintptr_t) { ++g_closeCalls; }
// The terminate flag is already set when the callback runs and is looked at again afterwards, so
// clearing it here keeps the window open. The cast narrows the mask, which ~ has widened to int,
// back to the width of the flags.
void RefuseClose(std::uintptr_t window) {
    ++g_closeCalls;
    WindowFromHandle(window)->flags &= static_cast<std::uint16_t>(~kWindowTerminate);
}

// The callback runs once in each case, whatever the outcome. The window goes only if auto-close is
// on and the callback leaves the terminate flag set.
TEST_F(WindowLifetime, TheUsersCloseFollowsTheCloseProtocol) {
    struct Case {
        const char* what;
        bool autoClose;
        WindowCallback callback;
        bool survives;
    } cases[] = {
        {"auto-close on", true, &CountClose, false},
        {"auto-close off", false, &CountClose, true},
        {"callback clears terminate", true, &RefuseClose, true},
    };
    for (const Case& c : cases) {
        g_closeCalls = 0;
        CQuonWnd* window = MakeHidden(0, 0, 100, 100);
        // Both identifiers are saved now because the window may be freed during WM_CLOSE; its
        // pointer is used again only where the case says it survives.
        const std::uintptr_t handle = window->Handle();
        win::HWND hwnd = window->GetSafeHwnd();
        if (!c.autoClose) window->flags &= static_cast<std::uint16_t>(~kWindowAutoClose);
        window->closeCallback = c.callback;
        win::SendMessage(hwnd, win::WM_CLOSE, 0, 0);
        EXPECT_EQ(g_closeCalls, 1) << c.what;
        EXPECT_EQ(WindowFromHandle(handle) != nullptr, c.survives) << c.what;
        EXPECT_EQ(win::IsWindow(hwnd) != 0, c.survives) << c.what;
        if (c.survives) {
            EXPECT_TRUE(window->flags & kWindowClose) << c.what << ": the program can poll the close flag";
            // Without its callback the window meets the kill alone, so RefuseClose has no say in
            // the result.
            window->closeCallback = nullptr;
            EXPECT_TRUE(KillQuonWindow(window)) << c.what << ": a kill still works";
            EXPECT_EQ(WindowFromHandle(handle), nullptr);
        }
    }
}

// Three levels are used, so a kill that reached only direct children would leave the grandchild's
// handle alive and the record count too high.
TEST_F(WindowLifetime, KillingAWindowKillsItsChildrenAndLeavesNoLiveRecord) {
    const std::size_t live = host::LiveRecordCount();
    CQuonWnd* parent = MakeHidden(0, 0, 400, 300);
    CQuonWnd* child = MakeHidden(0, 0, 100, 100, parent);
    CQuonWnd* grandChild = MakeHidden(0, 0, 50, 50, child);
    const std::uintptr_t handles[] = {parent->Handle(), child->Handle(), grandChild->Handle()};
    const win::HWND hwnd = grandChild->GetSafeHwnd();
    EXPECT_TRUE(KillQuonWindow(parent));
    for (std::uintptr_t handle : handles) EXPECT_EQ(WindowFromHandle(handle), nullptr);
    EXPECT_FALSE(win::IsWindow(hwnd));
    EXPECT_EQ(host::LiveRecordCount(), live);
}

// A message hook runs inside the window procedure, so a kill it asks for meets a busy window.
CQuonWnd* g_target = nullptr;
// Its length shows that the hook acted exactly once; the value inside is what the kill answered.
std::vector<bool> g_killResults;
// The target is cleared before the kill, so a message that arrives during it cannot start a second
// one. Messages other than WM_USER are ignored, since the hook sees the window's ordinary traffic
// too.
void KillTargetFromHook(std::uintptr_t, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message != win::WM_USER || g_target == nullptr) return;
    CQuonWnd* target = g_target;
    g_target = nullptr;
    g_killResults.push_back(KillQuonWindow(target));
}
// It works like KillTargetFromHook but takes the user's route. The close is sent, so it runs to
// its end while the hook, and the procedure around it, are still on the stack.
void CloseTargetFromHook(std::uintptr_t, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message != win::WM_USER || g_target == nullptr) return;
    CQuonWnd* target = g_target;
    g_target = nullptr;
    win::SendMessage(target->GetSafeHwnd(), win::WM_CLOSE, 0, 0);
}

// KillQuonWindow answers true even when it refuses, so the answer cannot tell the two apart;
// looking up the handles does. In the second case the parent is the target but its child is the
// busy one, so a busy window protects its parent from the kill too.
TEST_F(WindowLifetime, AKillFromInsideTheWindowProcedureIsRefusedAndALaterOneGoesThrough) {
    struct Case {
        const char* what;
        bool killParent;  // else the window kills itself
    } cases[] = {{"a window killing itself", false}, {"a child killing its parent", true}};
    for (const Case& c : cases) {
        g_killResults.clear();
        CQuonWnd* parent = MakeHidden(0, 0, 400, 300);
        CQuonWnd* child = MakeHidden(0, 0, 100, 100, parent);
        const std::uintptr_t parentHandle = parent->Handle();
        const std::uintptr_t childHandle = child->Handle();
        g_target = c.killParent ? parent : child;
        // The hook sits on the child in both cases, because the child is the window that receives
        // WM_USER.
        child->messageHook = &KillTargetFromHook;
        win::SendMessage(child->GetSafeHwnd(), win::WM_USER, 0, 0);
        ASSERT_EQ(g_killResults.size(), 1u) << c.what;
        EXPECT_TRUE(g_killResults[0]) << c.what << ": a refused kill answers true";
        EXPECT_EQ(WindowFromHandle(childHandle), child) << c.what << ": still there once the procedure returned";
        EXPECT_EQ(WindowFromHandle(parentHandle), parent) << c.what;
        EXPECT_FALSE(child->flags & kWindowTerminate) << c.what << ": the refused kill left no mark";
        child->messageHook = nullptr;
        EXPECT_TRUE(KillQuonWindow(c.killParent ? parent : child)) << c.what;
        EXPECT_EQ(WindowFromHandle(childHandle), nullptr) << c.what;
        // The parent disappears only where it was the target; otherwise it outlives its child and
        // is killed below.
        EXPECT_EQ(WindowFromHandle(parentHandle) == nullptr, c.killParent) << c.what;
        if (!c.killParent) KillQuonWindow(parent);
    }
}

// A close is not refused the way a direct kill is: the parent goes although its child is in the
// middle of a call. Both results are checked after the outer SendMessage has returned, when
// nothing holds the child's object any longer.
TEST_F(WindowLifetime, AParentClosedFromItsBusyChildTakesTheChildWithoutFreeingItUnderItsCall) {
    CQuonWnd* parent = MakeHidden(0, 0, 400, 300);
    CQuonWnd* child = MakeHidden(0, 0, 100, 100, parent);
    const std::uintptr_t childHandle = child->Handle();
    const win::HWND childWindow = child->GetSafeHwnd();
    g_target = parent;
    child->messageHook = &CloseTargetFromHook;
    // The parent's close destroys the child while the child's procedure still runs the hook; the
    // child's object must stay valid until that procedure has returned.
    win::SendMessage(childWindow, win::WM_USER, 0, 0);
    EXPECT_EQ(WindowFromHandle(childHandle), nullptr);
    EXPECT_FALSE(win::IsWindow(childWindow));
    EXPECT_EQ(CountWindows(), 0);
}

// Windows that are not children of the main window go with it as well: one with a child of its own
// and one alone.
TEST_F(WindowLifetime, KillingTheMainWindowKillsEveryOtherWindow) {
    CQuonWnd* main = MakeHidden(0, 0, 0, 0, nullptr, true);
    host::HostState& host = host::Host();
    host.mainWindow = main;
    host.shutdownOnNoWindows = true;
    CQuonWnd* a = MakeHidden(0, 0, 100, 100);
    MakeHidden(0, 0, 50, 50, a);
    MakeHidden(10, 10, 100, 100);
    // The main window, a and the last window count; the child of a does not.
    EXPECT_EQ(CountWindows(), 3);
    EXPECT_TRUE(KillQuonWindow(main));
    EXPECT_EQ(CountWindows(), 0);
    EXPECT_FALSE(host.shutdownOnNoWindows) << "killing the main window turns shutdown-on-no-windows off";
    EXPECT_FALSE(host.endRequested);
    EXPECT_EQ(host.mainWindow, nullptr) << "the host no longer names the main window once it is gone";
    // These host fields outlive the test's windows, so they are set back to keep them from
    // carrying over.
    host.mainWindow = nullptr;
    host.shutdownOnNoWindows = true;
    host.shutdown = false;
}

// The expected order is child, a, b: a child comes before its own parent, and one tree is finished
// before the next begins. The hook is on the main window too, so showing it would add an entry and
// fail the comparison.
TEST_F(WindowLifetime, ShowWindowTreeShowsChildrenBeforeParentsAndNeverTheMainWindow) {
    CQuonWnd* main = MakeHidden(0, 0, 0, 0, nullptr, true);
    host::Host().mainWindow = main;
    CQuonWnd* a = MakeHidden(0, 0, 200, 200);
    CQuonWnd* child = MakeHidden(0, 0, 50, 50, a);
    CQuonWnd* b = MakeHidden(0, 0, 200, 200);
    // A lambda can become a plain function pointer only without captures, so the list has to be
    // static. It then keeps its contents between runs of the test, hence the clear.
    static std::vector<std::uintptr_t> shown;
    shown.clear();
    auto record = [](std::uintptr_t window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
        // WM_SHOWWINDOW is sent for hiding as well; a wParam other than zero means the window is
        // being shown.
        if (message == win::WM_SHOWWINDOW && wParam != 0) shown.push_back(window);
    };
    for (CQuonWnd* w : {main, a, child, b}) w->messageHook = record;
    ShowWindowTree(nullptr);
    EXPECT_EQ(shown, (std::vector<std::uintptr_t>{child->Handle(), a->Handle(), b->Handle()}));
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_TRUE(child->IsWindowVisible());
    // This is switched off first, so that losing the windows does not count as a reason to shut
    // down. The kill of main then takes the other windows along.
    host::Host().shutdownOnNoWindows = false;
    KillQuonWindow(main);
    host::Host().mainWindow = nullptr;
    host::Host().shutdownOnNoWindows = true;
    host::Host().shutdown = false;
}

}  // namespace
}  // namespace orv::gui
