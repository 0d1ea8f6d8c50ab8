// Menus as programs build them: items under roots and under items, submenus made and unmade,
// picks from the menu bar and from popups with hit counts, auto-check and callbacks, and kills.

#include <gtest/gtest.h>

#include <vector>

#include "gui/menus/menu_item.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_activation.h"
#include "tests/gui/menus/menu_fixture.h"
#include "tests/support/screen/scripted_person.h"

namespace orv::gui {
namespace {

namespace win = platform::win;
using Menus = test::MenuFixture;

// Menu callbacks receive just the item handle and no context pointer, so what they saw is left
// here at namespace scope. The vector outlives a test, which is why each test that compares it
// clears it before its first pick.
std::vector<std::uintptr_t> g_called;
void RecordCall(std::uintptr_t item) { g_called.push_back(item); }

// A handle is the item's address as an integer, so the item must still be alive when its ID is
// read. After a kill the handle may be compared as a number but not passed here.
win::UINT IdOf(std::uintptr_t item) { return static_cast<win::UINT>(reinterpret_cast<MenuItem*>(item)->guiId); }

TEST_F(Menus, SpacersAndItemsGoOnlyWhereTheyBelong) {
    const std::uintptr_t root = cmd.MakeMenu();
    ASSERT_NE(root, 0u);
    // A refused creation gives back 0 in place of a handle, and the same holds for the two
    // attempts under the separator below.
    EXPECT_EQ(cmd.MakeMenuSpacer(root), 0u) << "no spacer in the bar itself";
    const std::uintptr_t file = cmd.MakeMenuItem(root, "&File", 0);
    ASSERT_NE(file, 0u);
    const std::uintptr_t open = cmd.MakeMenuItem(file, "Open", 0);
    const std::uintptr_t spacer = cmd.MakeMenuSpacer(file);
    ASSERT_NE(spacer, 0u);
    EXPECT_EQ(cmd.MakeMenuItem(spacer, "x", 0), 0u) << "nothing under a separator";
    EXPECT_EQ(cmd.MakeMenuSpacer(spacer), 0u);

    // An item reports the menu it sits in, not one it opens: asking Open gives the submenu of
    // File. Its two entries are Open at position 0 and the separator at position 1.
    const win::HMENU sub = reinterpret_cast<win::HMENU>(cmd.GetMenuItemControlHMENU(open));
    ASSERT_EQ(win::GetMenuItemCount(sub), 2);
    EXPECT_EQ(win::GetMenuState(sub, 1, win::MF_BYPOSITION), win::MF_SEPARATOR);
    EXPECT_EQ(cmd.GetMenuItemControlHMENU(root), 0u);
    EXPECT_EQ(TextOf(root), "<unchanged>") << "a root has no text to give";
    EXPECT_EQ(TextOf(file), "&File");
    EXPECT_EQ(TextOf(spacer), "<null>");

    // Roots and separators ignore what makes no sense for them.
    for (std::uintptr_t item : {root, spacer}) {
        // For the separator, the state check after the loop shows that nothing stuck: it compares
        // the whole state with MF_SEPARATOR, so an added gray flag would fail it.
        cmd.SetMenuItemActive(item, 0);
        cmd.SetMenuItemText(item, "no");
        EXPECT_EQ(cmd.GetMenuItemActive(item), 0);
    }
    EXPECT_EQ(win::GetMenuState(sub, 1, win::MF_BYPOSITION), win::MF_SEPARATOR);

    // Open remains as a child of File, so the submenu handle is still valid for the count, which
    // drops from 2 to 1.
    cmd.KillMenuItem(spacer);
    EXPECT_EQ(win::GetMenuItemCount(sub), 1) << "the separator's entry goes with it";
}

TEST_F(Menus, AFirstChildMakesASubmenuAndTheLastChildsKillUnmakesIt) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "&File", 0);
    // The bar goes on the window while File is still a plain entry. Both later changes, to a popup
    // and back, therefore happen on a bar in use, and the handle fetched next must stay valid
    // through them.
    cmd.SetWindowMenu(window->Handle(), root);
    const win::HMENU bar = win::GetMenu(Hwnd(window));
    ASSERT_NE(bar, nullptr);

    const std::uintptr_t open = cmd.MakeMenuItem(file, "Open", 0);
    const std::uintptr_t save = cmd.MakeMenuItem(file, "Save", 0);
    EXPECT_TRUE(Item(file)->IsPopup());
    const win::HMENU sub = win::GetSubMenu(bar, 0);
    ASSERT_NE(sub, nullptr) << "the bar entry leads to a submenu";
    // The submenu reached through the Win32 bar and the one the child reports must be the same
    // handle.
    EXPECT_EQ(cmd.GetMenuItemControlHMENU(open), reinterpret_cast<std::uintptr_t>(sub));
    EXPECT_EQ(TextOf(file), "&File") << "the popup keeps its text";
    EXPECT_FALSE(win::InjectMenuBarChoice(Hwnd(window), IdOf(file))) << "a popup entry is no command";

    // The two kills are checked apart, because the submenu may go only when the child count
    // reaches zero, not at the first kill.
    cmd.KillMenuItem(open);
    EXPECT_TRUE(Item(file)->IsPopup()) << "one child is left";
    cmd.KillMenuItem(save);
    EXPECT_FALSE(Item(file)->IsPopup());
    EXPECT_FALSE(win::IsMenu(sub)) << "the empty submenu is gone";
    // GetMenuItemID gives -1 for an entry that opens a submenu, so getting the item's own ID here
    // proves that the entry is a plain command again.
    EXPECT_EQ(win::GetMenuItemID(bar, 0), IdOf(file));
    EXPECT_EQ(TextOf(file), "&File");

    // The plain entry reports picks again.
    ASSERT_TRUE(win::InjectMenuBarChoice(Hwnd(window), IdOf(file)));
    // The pick is handled while messages are pumped, so the hit count is read only after this
    // call.
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetMenuItemHitCount(file), 1);
}

TEST_F(Menus, PicksCountOnceAutoCheckInSubmenusAndCallTheCallback) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t view = cmd.MakeMenuItem(root, "&View", 0);
    const std::uintptr_t grid = cmd.MakeMenuItem(view, "Grid", 0);
    cmd.SetWindowMenu(window->Handle(), root);

    // Auto-check, check marks and their style are for submenu entries only.
    cmd.SetMenuItemAutoCheckMode(view, 1);
    // View sits directly in the bar, so these setters must leave no trace and the getters go on
    // reading 0.
    cmd.SetMenuItemCheck(view, 1);
    cmd.SetMenuItemCheckStyle(view, 1);
    EXPECT_EQ(cmd.GetMenuItemAutoCheckMode(view), 0);
    EXPECT_EQ(cmd.GetMenuItemCheck(view), 0);
    EXPECT_EQ(cmd.GetMenuItemCheckStyle(view), 0);
    cmd.SetMenuItemAutoCheckMode(grid, 1);
    // 0x10000 has its low 16 bits all zero, so it sets the plain style although the whole number
    // is not zero.
    cmd.SetMenuItemCheckStyle(grid, 0x10000);
    EXPECT_EQ(cmd.GetMenuItemCheckStyle(grid), 0) << "only the low 16 bits count";
    cmd.SetMenuItemCheckStyle(grid, 1);
    EXPECT_EQ(cmd.GetMenuItemCheckStyle(grid), 1);

    // The callback travels as an untyped pointer, so the compiler cannot check its signature. It
    // has to take one std::uintptr_t and return nothing, as RecordCall does.
    cmd.SetMenuItemCallback(grid, reinterpret_cast<void*>(&RecordCall));
    EXPECT_EQ(cmd.GetMenuItemCallback(grid), reinterpret_cast<std::uintptr_t>(&RecordCall));
    g_called.clear();
    // All three picks are injected before any message is pumped, so they must be handled one by
    // one and not merged. The check goes 0, 1, 0, 1 and ends set, with three hits and three calls.
    for (int pick = 0; pick < 3; ++pick) ASSERT_TRUE(win::InjectMenuBarChoice(Hwnd(window), IdOf(grid)));
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetMenuItemCheck(grid), 1) << "three toggles";
    EXPECT_EQ(cmd.GetMenuItemHitCount(grid), 3);
    // Reading the hit count also resets it. An extra read added before the check above would make
    // that one see 0.
    EXPECT_EQ(cmd.GetMenuItemHitCount(grid), 0) << "read once";
    EXPECT_EQ(g_called, (std::vector<std::uintptr_t>{grid, grid, grid}));
    EXPECT_EQ(cmd.GetMenuItemCheckStyle(grid), 1) << "toggling keeps the radio style";

    // A grayed entry cannot be picked; text changes keep check and style.
    cmd.SetMenuItemText(grid, "Show grid");
    EXPECT_EQ(TextOf(grid), "Show grid");
    EXPECT_EQ(cmd.GetMenuItemCheck(grid), 1);
    EXPECT_EQ(cmd.GetMenuItemCheckStyle(grid), 1);
    // Graying and enabling come after the pick checks because a grayed entry refuses the injected
    // choice, which then returns false.
    cmd.SetMenuItemActive(grid, 0);
    EXPECT_EQ(cmd.GetMenuItemActive(grid), 0);
    EXPECT_FALSE(win::InjectMenuBarChoice(Hwnd(window), IdOf(grid)));
    cmd.SetMenuItemActive(grid, 1);
    EXPECT_EQ(cmd.GetMenuItemActive(grid), 1);
    cmd.SetMenuItemCallback(grid, nullptr);
    EXPECT_EQ(cmd.GetMenuItemCallback(grid), 0u);
}

// Every switch of the menu commands counts by its low byte: 256 is off and 257 on; the check style
// counts by its low 16 bits.
TEST_F(Menus, SwitchesCountByTheirLowByte) {
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t view = cmd.MakeMenuItem(root, "&View", 0);
    const std::uintptr_t grid = cmd.MakeMenuItem(view, "Grid", 0);
    using Cells = client::CommandCells;
    // Pairs each setter with its getter as member pointers, so the same values run through all
    // three switches.
    struct Case {
        const char* what;
        void (Cells::*set)(std::uintptr_t, std::int32_t) const;
        std::int32_t (Cells::*get)(std::uintptr_t) const;
    } cases[] = {
        {"SetMenuItemCheck", &Cells::SetMenuItemCheck, &Cells::GetMenuItemCheck},
        {"SetMenuItemActive", &Cells::SetMenuItemActive, &Cells::GetMenuItemActive},
        {"SetMenuItemAutoCheckMode", &Cells::SetMenuItemAutoCheckMode, &Cells::GetMenuItemAutoCheckMode},
    };
    for (const Case& c : cases) {
        // The low bytes are 0x01, 0x01, 0xFF and 0x01. Even -1 must read back as exactly 1, so the
        // getter reports on or off and not the number given. Each round starts from the off state,
        // so a setter that did nothing would be noticed.
        for (const std::int32_t on : {1, 0x101, -1, 0x7FFFFF01}) {
            (cmd.*c.set)(grid, 0);
            (cmd.*c.set)(grid, on);
            EXPECT_EQ((cmd.*c.get)(grid), 1) << c.what << " with " << on;
        }
        // Apart from 0 these are nonzero as 32-bit numbers, yet their low byte is 0: -256 is
        // 0xFFFFFF00, for instance. A plain test against zero would wrongly take them as on.
        for (const std::int32_t off : {0, 0x100, 0x200, -256, static_cast<std::int32_t>(0x80000000)}) {
            (cmd.*c.set)(grid, 1);
            (cmd.*c.set)(grid, off);
            EXPECT_EQ((cmd.*c.get)(grid), 0) << c.what << " with " << off;
        }
    }

    // The check style by its low 16 bits.
    for (const auto& [style, radio] : {std::pair{0x100, 1}, std::pair{0x10000, 0}, std::pair{-65536, 0}}) {
        // The opposite style is set first, so that an ignored call shows. 0x100 selects the radio
        // style although its low byte is 0, which sets this switch apart from the others; -65536
        // is 0xFFFF0000, with 16 low zero bits, and clears it.
        cmd.SetMenuItemCheckStyle(grid, 1 - radio);
        cmd.SetMenuItemCheckStyle(grid, style);
        EXPECT_EQ(cmd.GetMenuItemCheckStyle(grid), radio) << style;
    }

    // The separator switch of a new item, and the setting that makes skinned menus.
    const std::uintptr_t plain = cmd.MakeMenuItem(view, "Plain", 0x100);
    // Item dereferences the handle, so a refused creation has to stop the test here. The low byte
    // of 0x100 is 0 and makes an ordinary item, while 0x101 makes a separator.
    ASSERT_NE(plain, 0u);
    EXPECT_FALSE(Item(plain)->IsSpacer());
    EXPECT_TRUE(Item(cmd.MakeMenuItem(view, "", 0x101))->IsSpacer());
    // The setting is read when a menu is made, so a new root is created after each change. 0x100
    // turns it off by its zero low byte and 0x201 turns it on.
    cmd.SetMenuCreationXP(0x100);
    EXPECT_FALSE(Item(cmd.MakeMenu())->holder->xp);
    cmd.SetMenuCreationXP(0x201);
    EXPECT_TRUE(Item(cmd.MakeMenu())->holder->xp);
}

// A window's menu bar opens from the keyboard: the window passes the system keys on, after it
// recorded them, to the processing that follows the bar (Alt alone selects the bar, Down opens File,
// Down and Return choose Quit).
TEST_F(Menus, AWindowsMenuBarOpensFromTheKeyboard) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "&File", 0);
    const std::uintptr_t open = cmd.MakeMenuItem(file, "&Open", 0);
    const std::uintptr_t quit = cmd.MakeMenuItem(file, "&Quit", 0);
    cmd.SetWindowMenu(window->Handle(), root);
    // Injected keys go to the window with the keyboard focus, so the window is made active and
    // focused before the script starts.
    win::SetActiveWindow(Hwnd(window));
    win::SetFocus(Hwnd(window));
    // Returns a step that runs later, which is why the scan code and flag are captured by value:
    // the parameters are gone by then. The extended flag tells the arrow key Down from the numeric
    // keypad key with the same scan code.
    auto press = [](int scan, bool extended) {
        return [=] {
            win::InjectKeyDown(scan, extended);
            win::InjectKeyUp(scan, extended);
        };
    };
    {
        // An open menu runs its own message loop until a choice is made, so the checks on it are
        // steps between the key presses. The first Down opens File with Open selected, and the
        // second moves on to Quit.
        test::ScriptedPerson person({press(0x38, false),  // Alt
                                     [] { EXPECT_EQ(win::OpenMenuWindow(0), nullptr) << "no menu open yet"; },
                                     press(0x50, true),  // Down
                                     [] { EXPECT_NE(win::OpenMenuWindow(0), nullptr) << "File is open"; },
                                     press(0x50, true), press(0x1C, false)});  // Down, Return
        person.RunScript();
        // The expectations inside the steps mean something only if the steps ran, so the end of
        // the script is checked too.
        EXPECT_TRUE(person.finished());
        EXPECT_EQ(person.overruns(), 0);
    }
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetMenuItemHitCount(quit), 1);
    EXPECT_EQ(cmd.GetMenuItemHitCount(open), 0);
}

// A callback that picks its own item again (a pick that arrives while a callback runs), or kills it.
win::HWND g_pickWindow = nullptr;
// The window and this ID are set by the test before its pick, since PickAgain is told nothing but
// the item handle.
win::UINT g_pickId = 0;
// Pumps inside the callback, so the second pick is handled before the first call returns. If that
// pick called the callback again, the two would recurse without end.
void PickAgain(std::uintptr_t item) {
    g_called.push_back(item);
    win::InjectMenuBarChoice(g_pickWindow, g_pickId);
    win::PumpPendingMessages();
}
// The item is destroyed while its own pick is still being handled, so the code that made the call
// must not touch the item once this returns. The handle is recorded first and later compared only
// as a number.
void KillOwnItem(std::uintptr_t item) {
    g_called.push_back(item);
    KillMenuItemCore(MenuItemFromHandle(item));
}

TEST_F(Menus, APickDuringACallbackCountsWithoutACallAndACallbackMayKillItsItem) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t again = cmd.MakeMenuItem(root, "Again", 0);
    const std::uintptr_t gone = cmd.MakeMenuItem(root, "Gone", 0);
    cmd.SetWindowMenu(window->Handle(), root);
    cmd.SetMenuItemCallback(again, reinterpret_cast<void*>(&PickAgain));
    cmd.SetMenuItemCallback(gone, reinterpret_cast<void*>(&KillOwnItem));
    g_pickWindow = Hwnd(window);
    g_pickId = IdOf(again);
    g_called.clear();
    ASSERT_TRUE(win::InjectMenuBarChoice(Hwnd(window), IdOf(again)));
    win::PumpPendingMessages();
    EXPECT_EQ(g_called, std::vector<std::uintptr_t>{again}) << "the nested pick calls nothing";
    // One hit comes from the outer pick and one from the pick injected inside the callback, while
    // the list above holds the outer call alone.
    EXPECT_EQ(cmd.GetMenuItemHitCount(again), 2) << "but counts";

    g_called.clear();
    // The ID is read here while the item lives; pumping the messages then runs the callback that
    // kills it.
    ASSERT_TRUE(win::InjectMenuBarChoice(Hwnd(window), IdOf(gone)));
    win::PumpPendingMessages();
    EXPECT_EQ(g_called, std::vector<std::uintptr_t>{gone});
    EXPECT_EQ(win::GetMenuItemCount(win::GetMenu(Hwnd(window))), 1) << "its entry left the bar";
}

TEST_F(Menus, AScriptedPopupChoiceReachesItsCallback) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t context = cmd.MakeMenuItem(root, "Context", 0);
    const std::uintptr_t copy = cmd.MakeMenuItem(context, "Copy", 0);
    const std::uintptr_t paste = cmd.MakeMenuItem(context, "Paste", 0);
    cmd.SetMenuItemCallback(paste, reinterpret_cast<void*>(&RecordCall));
    g_called.clear();

    // The choice has to be queued before the popup is shown, because showing it waits for a
    // choice.
    win::QueueMenuChoice(IdOf(paste));
    cmd.MakeWindowPopupMenu(window->Handle(), context, 150, 160);
    const win::TrackedMenu shown = win::LastTrackedMenu();
    // The popup shown for Context is the submenu that holds its children, so it is compared with
    // the menu that Copy reports.
    EXPECT_EQ(shown.menu, reinterpret_cast<win::HMENU>(cmd.GetMenuItemControlHMENU(copy)));
    EXPECT_EQ(shown.point.x, 150);
    EXPECT_EQ(shown.point.y, 160);
    EXPECT_EQ(shown.owner, Hwnd(window));
    win::PumpPendingMessages();
    EXPECT_EQ(g_called, std::vector<std::uintptr_t>{paste});
    EXPECT_EQ(cmd.GetMenuItemHitCount(paste), 1);
    EXPECT_EQ(cmd.GetMenuItemHitCount(copy), 0);

    // Nothing to show for a root, a null item or an item without children.
    const win::TrackedMenu before = win::LastTrackedMenu();
    // These calls pass 1 as x while the last popup was shown at 150, so a popup shown by mistake
    // would change the recorded point. No choice is queued for them.
    for (std::uintptr_t item : {root, std::uintptr_t{0}, copy}) {
        cmd.MakeWindowPopupMenu(window->Handle(), item, 1, 2);
        EXPECT_EQ(win::LastTrackedMenu().point.x, before.point.x) << item;
    }
}

TEST_F(Menus, KillingTheRootTakesTheBarOffItsWindowAndAWindowsKillLeavesTheMenu) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    // Taken before the menu is attached, as the baseline for the height of one bar line that
    // appears and goes again below.
    const win::RECT plain = Client(window);
    std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "&File", 0);
    cmd.MakeMenuItem(file, "Open", 0);
    cmd.SetWindowMenu(window->Handle(), root);
    EXPECT_EQ(Client(window).top, plain.top + win::GetSystemMetrics(win::SM_CYMENU));
    // The link runs both ways: the window points to the menu's holder, and the holder points back
    // to its window. Attaching, moving and killing must keep both ends in step.
    EXPECT_EQ(window->menuBar, Item(root)->holder);

    // The kill also has to clear the window's own pointer, which would otherwise refer to a freed
    // holder.
    cmd.KillMenuItem(root);
    EXPECT_EQ(win::GetMenu(Hwnd(window)), nullptr);
    EXPECT_EQ(window->menuBar, nullptr);
    EXPECT_EQ(Client(window).top, plain.top) << "the client area has its line back";
    EXPECT_EQ(MenuCount(), 0u);

    // A child gets no bar; a non-root item takes the bar away; the window's kill leaves the menu.
    CQuonWnd* child = Make(0, 0, 50, 50, window);
    root = cmd.MakeMenu();
    const std::uintptr_t edit = cmd.MakeMenuItem(root, "&Edit", 0);
    cmd.SetWindowMenu(child->Handle(), root);
    EXPECT_EQ(child->menuBar, nullptr);
    cmd.SetWindowMenu(window->Handle(), root);
    // Edit is a valid item but no root, so this call removes the bar; the next call puts it back,
    // ready for the move to another window.
    cmd.SetWindowMenu(window->Handle(), edit);
    EXPECT_EQ(win::GetMenu(Hwnd(window)), nullptr);
    cmd.SetWindowMenu(window->Handle(), root);
    CQuonWnd* other = Make(500, 100, 300, 200);
    cmd.SetWindowMenu(other->Handle(), root);
    EXPECT_EQ(win::GetMenu(Hwnd(window)), nullptr) << "a menu is one window's bar at a time";
    // Win32 destroys the menu assigned to a window together with that window. The bar must
    // therefore be detached first if the items are to stay usable, which the text read afterwards
    // checks.
    KillQuonWindow(other);
    EXPECT_EQ(Item(root)->holder->window, nullptr);
    EXPECT_EQ(TextOf(edit), "&Edit") << "the menu lives on";
}

TEST_F(Menus, ShutdownFreesEveryMenuAndTheirIds) {
    const std::uint32_t slots = GuiIdSlotCount();
    for (int i = 0; i < 3; ++i) {
        const std::uintptr_t root = cmd.MakeMenu();
        // The inner call makes "a" and its handle is the parent of "b", so each round builds a
        // root, a popup and an entry. The menu count below is still 3, since it goes by roots and
        // not by items.
        cmd.MakeMenuItem(cmd.MakeMenuItem(root, "a", 0), "b", 0);
    }
    EXPECT_EQ(MenuCount(), 3u);
    FreeAllMenus();
    EXPECT_EQ(MenuCount(), 0u);
    // A fresh allocation yields the first ID only if that one is free again. The probe is given
    // back before the slot count is compared with the one taken at the start.
    const std::int32_t id = AllocateGuiId();
    EXPECT_EQ(id, kFirstGuiId) << "every ID came back";
    FreeGuiId(id);
    EXPECT_EQ(GuiIdSlotCount(), slots);
}

}  // namespace
}  // namespace orv::gui
