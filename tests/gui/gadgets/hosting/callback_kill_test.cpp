// KillWindow called from a callback of the window it names: every callback that a window or a
// gadget raises runs while that window is busy (inside its window procedure, or marked busy for the
// callback), so the kill does nothing. The program goes on with the window alive and the raising
// action done, and a later kill from outside any callback destroys it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "gui/dialogs/quon_find_replace.h"
#include "gui/gadgets/tree/quon_tree.h"
#include "gui/menus/menu_item.h"
#include "gui/windows/objects/window_kill.h"
#include "host/binding/live_records.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/common_controls/tool_bar.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/tree_view.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/dialogs/find_dialog.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// What every killing callback reaches: the program's commands, the window it kills, and how often
// it ran.
const client::CommandCells* g_commands = nullptr;
// Handle that KillTarget kills, and also the switch that arms the callbacks. While it is 0 they
// return at once without counting, so callbacks raised while a row builds or tears down its
// windows have no effect on the result.
std::uintptr_t g_target = 0;
// Counts the callbacks that ran with a target set. The loop resets it just before the raising
// action, so a value of 1 or more proves that this action reached the callback.
int g_calls = 0;

// Shared body of the callbacks below. They ignore their own arguments and kill g_target, so a
// gadget's callback names its host window and the functions differ only in signature.
void KillTarget() {
    if (g_target == 0) return;
    // Counted before the check for a live window, so a callback that arrives with a dead handle
    // still shows that it ran, and the failure below says what was wrong with it.
    ++g_calls;
    // A strict program would end here with an invalid window handle; the test reports it instead.
    if (!host::IsLiveRecord(g_target, host::HandleType::Window)) {
        // ADD_FAILURE records the failure without leaving the function, so the return below is
        // what keeps the dead handle from reaching KillWindow.
        ADD_FAILURE() << "a callback got a window that was killed under it";
        return;
    }
    g_commands->KillWindow(g_target);
}
// One function for each callback signature.
void KillFromWindowCallback(std::uintptr_t) { KillTarget(); }
// The four pointers are left untouched, so the position and size the program asked for go through
// as they are. The two window modify rows rely on that when they read back exactly 40 and 333.
void KillFromModify(std::uintptr_t, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t) {
    KillTarget();
}
void KillFromEditModify(std::uintptr_t, std::int32_t) { KillTarget(); }
void KillFromTreeItem(std::uintptr_t, std::uintptr_t) { KillTarget(); }
void KillFromToolBarItem(std::uintptr_t, std::int32_t) { KillTarget(); }

// A template because each callback signature is a different function type. The cast to void* drops
// that type, so the compiler cannot notice a callback handed to the wrong setter: each row must
// pair the setter with the function of the matching parameter list.
template <typename Function>
void* Callback(Function* function) {
    return reinterpret_cast<void*>(function);
}

// Fixture that lends its command table to the free callback functions. They cannot capture
// anything, so they reach the commands and the target through the globals, which hold useful
// values only between SetUp and TearDown.
class CallbackKill : public test::GadgetFixture {
 protected:
    void SetUp() override {
        GadgetFixture::SetUp();
        g_commands = &cmd;
    }
    void TearDown() override {
        g_commands = nullptr;
        // With the target at 0, a callback raised while the menus are freed or the base fixture
        // shuts down returns before it touches g_commands, which is already null here.
        g_target = 0;
        FreeAllMenus();
        GadgetFixture::TearDown();
    }

    // Clicks never count as double clicks of an earlier one.
    static void NextClick() { platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1); }
    // Takes x and y in the client coordinates of hwnd and converts them, since the injected click
    // wants screen coordinates. Pumping the messages before returning means the click has been
    // handled, callback included, when the caller goes on.
    static void ClickScreen(win::HWND hwnd, int x, int y) {
        win::POINT point{x, y};
        win::ClientToScreen(hwnd, &point);
        win::InjectClick(point.x, point.y);
        win::PumpPendingMessages();
    }
};

// Each row of the table is run the same way: make builds the window with its callback, raise
// performs the action that calls back, and the loop then checks that the handle is still live,
// that the action took effect, and that a kill from outside a callback works. A new callback kind
// needs only a new row.
TEST_F(CallbackKill, AWindowKilledFromItsOwnCallbackLivesOnAndTheProgramGoesOn) {
    // The window the gadgets and the find box live in; a plain window's callbacks kill it, a
    // gadget's callback its host.
    std::uintptr_t parent = 0;
    std::uintptr_t item = 0;  // the tree item, menu item or tool bar button the row clicks
    // Makes the row's outer window and notes it in parent as well as returning it. For a gadget
    // row the target is the gadget's host, so the loop needs parent to remove the window around it
    // afterwards.
    const auto window = [&] { return parent = H(Make(60, 60, 420, 300)); };
    // The functions of one row share state through the captured locals parent and item, so make
    // has to run before raise and raised. The raised member may be null where survives is false,
    // because the loop calls it only for a window that is still alive.
    struct Case {
        const char* callback;
        const char* raisedBy;
        std::function<std::uintptr_t()> make;  // the window whose callback kills it, callback set
        std::function<void(std::uintptr_t)> raise;
        std::function<bool(std::uintptr_t)> raised;  // the raising action took effect
        bool survives = true;                        // false: the raising action is itself the kill
    };
    const Case cases[] = {
        {"window modify", "SetWindowPosX",
         [&] {
             const std::uintptr_t w = window();
             cmd.SetWindowModifyCallback(w, Callback(&KillFromModify));
             return w;
         },
         [&](std::uintptr_t w) { cmd.SetWindowPosX(w, 40, 0); },
         [&](std::uintptr_t w) { return cmd.GetWindowPosX(w, 0) == 40; }},
        {"window modify", "SetWindowWidth",
         [&] {
             const std::uintptr_t w = window();
             cmd.SetWindowModifyCallback(w, Callback(&KillFromModify));
             return w;
         },
         [&](std::uintptr_t w) { cmd.SetWindowWidth(w, 333, 0); },
         [&](std::uintptr_t w) { return cmd.GetWindowWidth(w, 0) == 333; }},
        {"restore", "SetWindowRestored",
         [&] {
             const std::uintptr_t w = window();
             // Minimised before the callback is set, so that SetWindowRestored has a state to
             // leave and the callback answers to that change.
             cmd.SetWindowMinimized(w);
             cmd.SetWindowRestoreCallback(w, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) { cmd.SetWindowRestored(w); },
         [&](std::uintptr_t w) { return cmd.IsWindowRestored(w) == 1; }},
        {"restore", "SetWindowWidth (a resize of a restored window)",
         [&] {
             const std::uintptr_t w = window();
             cmd.SetWindowRestoreCallback(w, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) { cmd.SetWindowWidth(w, 250, 0); },
         [&](std::uintptr_t w) { return cmd.GetWindowWidth(w, 0) == 250; }},
        {"minimise", "SetWindowMinimized",
         [&] {
             const std::uintptr_t w = window();
             cmd.SetWindowMinimizeCallback(w, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) { cmd.SetWindowMinimized(w); },
         [&](std::uintptr_t w) { return cmd.IsWindowMinimized(w) == 1; }},
        {"maximise", "SetWindowMaximized",
         [&] {
             const std::uintptr_t w = window();
             cmd.SetWindowMaximizeCallback(w, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) { cmd.SetWindowMaximized(w); },
         [&](std::uintptr_t w) { return cmd.IsWindowMaximized(w) == 1; }},
        {"close", "the user's close with auto-close off",
         [&] {
             const std::uintptr_t w = window();
             // With auto-close off the close request leaves the window in place and is only noted,
             // which is what the close flag read by this row shows. The kill inside the callback
             // must not turn that note into a real close.
             cmd.SetWindowAutoCloseFlag(w, 0);
             cmd.SetWindowCloseCallback(w, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) { win::SendMessage(WindowFromHandle(w)->GetSafeHwnd(), win::WM_CLOSE, 0, 0); },
         [&](std::uintptr_t w) { return cmd.GetWindowCloseFlag(w) == 1; }},
        {"close", "KillWindow",
         [&] {
             const std::uintptr_t w = window();
             // Here the raising action is a KillWindow call itself, and the callback asks for a
             // second kill of the same window from inside the first. The inner one does nothing
             // and the outer one finishes, so the window is gone afterwards and there is no effect
             // left to read.
             cmd.SetWindowCloseCallback(w, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) { cmd.KillWindow(w); }, nullptr, false},
        {"edit modify", "AddEditText",
         [&] {
             const std::uintptr_t edit = cmd.MakeEdit(300, 120, window(), 1);
             // The text added by the raising action is "typed", five characters, so a count of 5
             // shows that the edit kept the text although its callback tried to kill the host.
             cmd.SetEditModifyCallback(edit, Callback(&KillFromEditModify));
             return edit;
         },
         [&](std::uintptr_t edit) { cmd.AddEditText(edit, "typed"); },
         [&](std::uintptr_t edit) { return cmd.GetEditCharCount(edit) == 5; }},
        {"button", "a click",
         [&] {
             const std::uintptr_t button = cmd.MakeButtonWindow(120, 40, window(), 0);
             cmd.SetButtonCallback(button, Callback(&KillFromWindowCallback));
             return button;
         },
         [&](std::uintptr_t button) { ClickAt(ControlOf(button)); },
         [&](std::uintptr_t button) { return cmd.GetButtonHit(button) == 1; }},
        {"list box", "a click on another item",
         [&] {
             const std::uintptr_t list = cmd.MakeListBoxWindow(150, 120, window(), 0);
             // The click goes to y = 1 + kListItemHeight + 5, past the first row and 5 pixels
             // further into the second. Counting from 0 that is "two", item 1.
             for (const char* text : {"one", "two", "three"}) cmd.MakeListBoxItem(list, text);
             cmd.SetListBoxCallback(list, Callback(&KillFromWindowCallback));
             return list;
         },
         [&](std::uintptr_t list) { ClickAt(ControlOf(list), 20, 1 + win::kListItemHeight + 5); },
         [&](std::uintptr_t list) { return cmd.GetSelectedListBoxItem(list) == 1; }},
        {"drop box", "a pick in its opened list",
         [&] {
             const std::uintptr_t drop = cmd.MakeDropWindow(150, 30, window(), 0);
             for (const char* text : {"red", "green", "blue"}) cmd.MakeDropBoxItem(drop, text);
             // Starts on "red", item 0, so that picking "blue" is a change of selection.
             cmd.SetSelectedDropBoxItem(drop, 0);
             cmd.SetDropBoxCallback(drop, Callback(&KillFromWindowCallback));
             return drop;
         },
         [&](std::uintptr_t drop) {
             ClickAt(ControlOf(drop));  // opens the list under the field
             NextClick();
             // The open list lies outside the field's own client area, so its rows are reached
             // from the field's screen rectangle. Two row heights and 5 pixels below the bottom
             // edge is the third row, "blue", item 2. GetWindowRect already gives screen
             // coordinates, so the click needs no conversion.
             win::RECT field{};
             win::GetWindowRect(ControlOf(drop), &field);
             win::InjectClick(field.left + 10, field.bottom + win::kListItemHeight * 2 + 5);  // "blue"
             win::PumpPendingMessages();
         },
         [&](std::uintptr_t drop) { return cmd.GetSelectedDropBoxItem(drop) == 2; }},
        {"scroll bar", "a page click",
         [&] {
             const std::uintptr_t bar = cmd.MakeScrollBarWindow(400, 20, window(), 0);
             // The value starts in the middle of the range so that the thumb is well away from the
             // right end, where the click lands. One page to the right takes 50 to 55.
             cmd.SetScrollBarRange(bar, 0, 100);
             cmd.SetScrollBarValue(bar, 50);
             cmd.SetScrollBarCallback(bar, Callback(&KillFromWindowCallback));
             return bar;
         },
         [&](std::uintptr_t bar) {
             win::RECT client{};
             win::GetClientRect(ControlOf(bar), &client);
             // Aims 2 pixels left of the right arrow button, which is in the track beyond the
             // thumb, so the click pages instead of stepping. With a client width of 400 and an
             // arrow 17 wide, x would be 381.
             ClickAt(ControlOf(bar), client.right - win::GetSystemMetrics(win::SM_CXHSCROLL) - 2, client.bottom / 2);
         },
         [&](std::uintptr_t bar) { return cmd.GetScrollBarValue(bar) == 55; }},
        {"tree item", "a double click on the item",
         [&] {
             const std::uintptr_t tree = cmd.MakeTreeWindow(240, 200, window(), 0);
             // Kept in the captured item because raising needs the item's row on screen and the
             // check needs its hit count.
             item = cmd.MakeTreeItem(tree, "item", 0);
             cmd.SetTreeItemCallback(tree, item, Callback(&KillFromTreeItem));
             return tree;
         },
         [&](std::uintptr_t tree) {
             win::RECT row{};
             // TVM_GETITEMRECT reads the item's handle from the first bytes of the very RECT it
             // then fills. The handle is copied in with memcpy, as writing it through a cast
             // pointer would break the aliasing rules. The 1 in the message asks for the rectangle
             // of the item's text only.
             auto* named = reinterpret_cast<TreeItem*>(item)->treeItem;
             std::memcpy(&row, &named, sizeof named);
             win::SendMessage(ControlOf(tree), win::TVM_GETITEMRECT, 1, reinterpret_cast<win::LPARAM>(&row));
             // Two clicks on the same point with no NextClick between them: the test clock is not
             // moved on, so the second counts as the double click that the item's callback waits
             // for.
             ClickScreen(ControlOf(tree), row.left + 4, (row.top + row.bottom) / 2);
             ClickScreen(ControlOf(tree), row.left + 4, (row.top + row.bottom) / 2);
         },
         [&](std::uintptr_t tree) { return cmd.GetTreeItemHitCount(tree, item) == 1; }},
        {"tool bar button", "a click on the button",
         [&] {
             const std::uintptr_t bar = cmd.MakeToolBar(window(), 0);
             cmd.MakeToolBarTextButton(bar, "go");
             cmd.SetToolBarItemCallback(bar, Callback(&KillFromToolBarItem), 0);
             return bar;
         },
         [&](std::uintptr_t bar) {
             // The button's rectangle comes back in the tool bar's client coordinates, which is
             // what ClickScreen takes. The click goes to its centre.
             win::RECT rect{};
             win::SendMessage(ControlOf(bar), win::TB_GETITEMRECT, 0, reinterpret_cast<win::LPARAM>(&rect));
             ClickScreen(ControlOf(bar), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
         },
         [&](std::uintptr_t bar) { return cmd.GetToolBarItemHitCount(bar, 0) == 1; }},
        {"menu item", "a pick in the window's menu bar",
         [&] {
             const std::uintptr_t w = window();
             const std::uintptr_t root = cmd.MakeMenu();
             item = cmd.MakeMenuItem(root, "&Pick", 0);
             cmd.SetWindowMenu(w, root);
             cmd.SetMenuItemCallback(item, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) {
             // The menu item's handle is the address of its MenuItem record, and guiId is the
             // command ID by which the menu bar knows the item. The choice is injected by that ID,
             // so no menu has to be opened and no position worked out.
             const auto id = static_cast<win::UINT>(reinterpret_cast<MenuItem*>(item)->guiId);
             win::InjectMenuBarChoice(WindowFromHandle(w)->GetSafeHwnd(), id);
             win::PumpPendingMessages();
         },
         [&](std::uintptr_t) { return cmd.GetMenuItemHitCount(item) == 1; }},
        {"find box", "Find Next pressed in the window's box",
         [&] {
             const std::uintptr_t w = window();
             // The callback belongs to the window and not to the box, so the window is the target,
             // and it is the window that must outlive the press of the button.
             cmd.MakeFindReplaceBox(w, 1);
             cmd.SetFindReplaceCallback(w, Callback(&KillFromWindowCallback));
             return w;
         },
         [&](std::uintptr_t w) {
             const win::HWND box = WindowFromHandle(w)->findReplace->GetSafeHwnd();
             // A character is typed first because a find dialog keeps Find Next disabled while the
             // search text is empty, and a click on a disabled button would raise nothing.
             ClickAt(win::GetDlgItem(box, win::kFindWhat));
             win::InjectCharacter('x');
             win::PumpPendingMessages();
             NextClick();
             ClickAt(win::GetDlgItem(box, win::kFindNext));
         },
         [&](std::uintptr_t w) { return cmd.IsFindReplaceHit(w) == 1; }},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.callback) + " callback raised by " + c.raisedBy;
        // Moves the clock past the double click time, so that a row's first click cannot pair up
        // with the last click of the row before it.
        NextClick();
        // Armed only when make has returned. Callbacks that the setup itself raises, such as by
        // selecting an item, still find 0 and cannot kill a half-built window.
        g_target = c.make();
        ASSERT_NE(g_target, 0u) << what;
        // Copied because g_target is cleared further down, while the checks and the final kill
        // still need the handle.
        const std::uintptr_t target = g_target;
        // A mark on the window. Reading 77 back later shows that the handle still names the same
        // window with its data, and not merely some live record.
        cmd.SetWindowCustomData(target, 77);
        g_calls = 0;
        c.raise(target);
        // At least one call and not exactly one, as a single action may raise its callback more
        // than once.
        EXPECT_GE(g_calls, 1) << what;
        const bool alive = host::IsLiveRecord(target, host::HandleType::Window);
        EXPECT_EQ(alive, c.survives) << what << ": only the kill that raised the callback destroys the window";
        // From here the callbacks have nothing to kill: those that the kills below raise (hiding
        // moves a window) find no target.
        g_target = 0;
        if (alive) {
            // Strict commands still take the window, and it is the window it was.
            EXPECT_EQ(cmd.GetWindowCustomData(target), 77u) << what;
            // Checked only after the callback has run, so it shows that the refused kill did not
            // cut the action short.
            EXPECT_TRUE(c.raised(target)) << what << ": the raising action is done";
            // Outside any callback the kill goes through.
            cmd.KillWindow(target);
            EXPECT_FALSE(host::IsLiveRecord(target, host::HandleType::Window)) << what;
        }
        // In a gadget row the kill above ended only the gadget's host, so the outer window is
        // still there and goes now. In a plain row parent was the target itself, the lookup gives
        // null and nothing is left to do.
        if (CQuonWnd* left = WindowFromHandle(parent)) KillQuonWindow(left);
        parent = 0;
    }
}

}  // namespace
}  // namespace orv::gui
