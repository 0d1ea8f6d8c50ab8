// System menus and popup menus with queued choices.

#include "platform/win/menus/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using window_tests::LoggedMessage;
using window_tests::WindowPixel;

// Checks menus by changing and reading their entries by ID or position, and by showing them with
// picks supplied by the test instead of a user. For a popup, QueueMenuChoice must come before
// TrackPopupMenu, which takes the choice, notifies the owner and posts WM_COMMAND; the owner's log
// shows that command after PumpPendingMessages. A menu bar is attached with SetMenu and picked
// from with InjectMenuBarChoice, ending in the same WM_COMMAND. The tests also pin down which
// handles die when menus are reverted, replaced, detached or destroyed.
class MenuTest : public window_tests::WindowTest {
 protected:
    void TearDown() override {
        // A queued choice that no menu took is dropped here, before a menu in the next test could
        // take it.
        ClearMenuChoices();
        WindowTest::TearDown();
    }
};

TEST_F(MenuTest, EachWindowHasItsOwnStandardSystemMenu) {
    HWND a = Make(WS_OVERLAPPEDWINDOW);
    HWND b = Make(WS_OVERLAPPEDWINDOW);
    HMENU menu = GetSystemMenu(a, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(a, 0), menu) << "made once";
    EXPECT_NE(GetSystemMenu(b, 0), menu);
    // The 0 is the separator at position 5, which takes up a position but has no command.
    const UINT ids[] = {static_cast<UINT>(SC_RESTORE),  static_cast<UINT>(SC_MOVE),     static_cast<UINT>(SC_SIZE),
                        static_cast<UINT>(SC_MINIMIZE), static_cast<UINT>(SC_MAXIMIZE), 0,
                        static_cast<UINT>(SC_CLOSE)};
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
    EXPECT_EQ(GetMenuItemID(menu, 7), kNoMenuItem);
    EXPECT_EQ(GetMenuState(menu, 5, MF_BYPOSITION), MF_SEPARATOR);

    // EnableMenuItem answers with the state before the call. Position 1 and SC_MOVE name the same
    // entry, so it goes from enabled to grayed to disabled, and the second call must report
    // grayed.
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, static_cast<UINT>(SC_MOVE), MF_BYCOMMAND | MF_DISABLED), MF_GRAYED)
        << "the previous state";
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), MF_DISABLED);
    EXPECT_EQ(EnableMenuItem(menu, 9, MF_BYPOSITION), kNoMenuItem);
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_BYCOMMAND), kNoMenuItem);

    EXPECT_EQ(GetSystemMenu(a, 1), nullptr) << "revert drops the copy";
    HMENU fresh = GetSystemMenu(a, 0);
    EXPECT_NE(fresh, menu) << "handles are never reused";
    EXPECT_EQ(GetMenuState(fresh, 1, MF_BYPOSITION), MF_ENABLED) << "a fresh copy of the standard menu";
    // The old handle died with the revert, so it must fail with -1 and an error and not lead to
    // the new copy.
    SetLastError(0);
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(MenuTest, APopupMenuTellsItsOwnerAndPostsTheQueuedChoiceOfAnEnabledItem) {
    HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU menu = GetSystemMenu(owner, 0);
    EnableMenuItem(menu, static_cast<UINT>(SC_MOVE), MF_GRAYED);
    struct Case {
        const char* what;
        // Tells a queued 0, which dismisses the menu, from an empty queue; neither posts a
        // command.
        bool queue;
        UINT choice;
        UINT posted;  // 0: nothing posted
    } cases[] = {
        {"an enabled item", true, static_cast<UINT>(SC_CLOSE), static_cast<UINT>(SC_CLOSE)},
        {"a grayed item", true, static_cast<UINT>(SC_MOVE), 0},
        {"an item the menu lacks", true, 0x4321, 0},
        {"dismissed", true, 0, 0},
        {"nothing queued", false, 0, 0},
    };
    for (const Case& c : cases) {
        ClearLog();
        if (c.queue) QueueMenuChoice(c.choice);
        // True even when the menu is dismissed or the pick is refused: without TPM_RETURNCMD the
        // result does not tell what was chosen.
        EXPECT_TRUE(TrackPopupMenu(menu, 0, 30, 40, 0, owner, nullptr)) << c.what;
        const TrackedMenu shown = LastTrackedMenu();
        EXPECT_EQ(shown.menu, menu);
        EXPECT_EQ(shown.point.x, 30);
        EXPECT_EQ(shown.point.y, 40);
        EXPECT_EQ(shown.owner, owner);
        ASSERT_EQ(Logged(WM_INITMENU).size(), 1u) << c.what;
        const std::vector<LoggedMessage> popup = Logged(WM_INITMENUPOPUP);
        ASSERT_EQ(popup.size(), 1u);
        EXPECT_EQ(popup[0].wParam, reinterpret_cast<WPARAM>(menu));
        EXPECT_EQ(HIWORD(static_cast<WPARAM>(popup[0].lParam)), 1) << "a system menu";
        // The two notices are already logged when TrackPopupMenu returns, but the command is
        // posted and reaches the owner only through the queue.
        PumpPendingMessages();
        const std::vector<LoggedMessage> commands = Logged(WM_COMMAND);
        if (c.posted == 0) {
            EXPECT_TRUE(commands.empty()) << c.what;
        } else {
            ASSERT_EQ(commands.size(), 1u) << c.what;
            EXPECT_EQ(commands[0].hwnd, owner);
            EXPECT_EQ(commands[0].wParam, c.posted);
        }
    }
    QueueMenuChoice(static_cast<UINT>(SC_MINIMIZE));
    ClearLog();
    // TPM_RETURNCMD makes the result the chosen ID in place of a posted command, and TPM_NONOTIFY
    // holds back the opening notices, so the whole log must stay empty even after pumping.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner, nullptr),
              static_cast<BOOL>(SC_MINIMIZE));
    PumpPendingMessages();
    EXPECT_TRUE(Logged().empty()) << "returned, not posted, and no notices";
    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x7FFF0000), 0, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);

    // Forgotten, the record reads as before the first menu was shown.
    ForgetTrackedMenu();
    const TrackedMenu forgotten = LastTrackedMenu();
    EXPECT_EQ(forgotten.menu, nullptr);
    EXPECT_EQ(forgotten.point.x, 0);
    EXPECT_EQ(forgotten.point.y, 0);
    EXPECT_EQ(forgotten.owner, nullptr);
}

std::string Text(HMENU menu, UINT item, UINT flags = MF_BYCOMMAND) {
    // Holds 63 characters and the terminator; it starts zeroed, so the result is an empty string
    // if nothing is copied.
    char text[64] = {};
    GetMenuString(menu, item, text, sizeof text, flags);
    return text;
}

TEST_F(MenuTest, EntriesTurnIntoPopupsAndBackAndTheirSubmenusGoWithThem) {
    HMENU bar = CreateMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(bar, MF_STRING, 20001, "&File"));
    ASSERT_TRUE(AppendMenu(sub, MF_STRING | MF_GRAYED, 20002, "Open"));
    ASSERT_TRUE(AppendMenu(sub, MF_SEPARATOR, 0, nullptr));
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0x7FFF0000, "x")) << "a popup needs a live submenu";

    // The plain entry becomes a popup with the same text; its ID is now the submenu's handle.
    const auto subId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub));
    ASSERT_TRUE(
        ModifyMenu(bar, 20001, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), Text(bar, 20001).c_str()));
    EXPECT_EQ(GetSubMenu(bar, 0), sub);
    EXPECT_EQ(GetMenuItemID(bar, 0), kNoMenuItem) << "a popup entry has no command";
    EXPECT_EQ(GetMenuState(bar, subId, MF_BYCOMMAND), MF_POPUP);
    EXPECT_EQ(Text(bar, subId), "&File");
    EXPECT_EQ(GetMenuState(bar, 20002, MF_BYCOMMAND), MF_GRAYED) << "commands are found in submenus";
    EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION), MF_SEPARATOR);

    // Check marks, radio style, owner drawing and item data.
    EXPECT_EQ(CheckMenuItem(bar, 20002, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 20002, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 4242, MF_CHECKED), kNoMenuItem);
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    // The mask limits what SetMenuItemInfo writes to the type and the data; the entry's text, ID
    // and grayed state must survive, as the checks below show.
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    info.fType = MFT_OWNERDRAW | MFT_RADIOCHECK;
    info.dwItemData = 77;
    ASSERT_TRUE(SetMenuItemInfo(sub, 0, 1, &info));
    MENUITEMINFO read{};
    read.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE | MIIM_ID;
    // Written through the submenu by position, read back through the bar by command: both ways
    // must reach the same entry.
    ASSERT_TRUE(GetMenuItemInfo(bar, 20002, 0, &read));
    EXPECT_EQ(read.fType, MFT_OWNERDRAW | MFT_RADIOCHECK);
    EXPECT_EQ(read.dwItemData, 77u);
    EXPECT_EQ(read.fState, MF_GRAYED);
    EXPECT_EQ(read.wID, 20002u);
    EXPECT_EQ(Text(sub, 20002), "Open") << "an owner-drawn entry keeps its text";
    // GetMenuState merges the state bits with the type bits, so the grayed state comes back
    // together with owner drawing and the radio style.
    EXPECT_EQ(GetMenuState(sub, 20002, MF_BYCOMMAND), MF_GRAYED | MF_OWNERDRAW | MFT_RADIOCHECK);
    // Room for two characters and the terminator: "Open" is cut to "Op", and the result counts the
    // characters without the terminator.
    char cut[3] = {};
    EXPECT_EQ(GetMenuString(sub, 20002, cut, sizeof cut, MF_BYCOMMAND), 2);
    EXPECT_STREQ(cut, "Op");

    // Removing leaves the submenu; turning the popup back into a command destroys it.
    ASSERT_TRUE(RemoveMenu(bar, 20002, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(sub), 1);
    ASSERT_TRUE(RemoveMenu(sub, 0, MF_BYPOSITION));
    EXPECT_FALSE(RemoveMenu(sub, 0, MF_BYPOSITION));
    ASSERT_TRUE(ModifyMenu(bar, subId, MF_BYCOMMAND | MF_STRING, 20001, "&File"));
    EXPECT_FALSE(IsMenu(sub)) << "the replaced popup's submenu is destroyed";
    EXPECT_EQ(GetMenuItemID(bar, 0), 20001u);
    EXPECT_EQ(Text(bar, 0, MF_BYPOSITION), "&File");

    // DestroyMenu takes the submenus with it.
    HMENU inner = CreatePopupMenu();
    // Attaching the submenu ties its life to the bar, so destroying the bar must end both handles.
    ASSERT_TRUE(ModifyMenu(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "&File"));
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(inner));
    SetLastError(0);
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(MenuTest, APopupChoiceMayComeFromASubmenuButNeverNamesAPopupEntry) {
    HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 20005, "Deep");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    // The first choice is the popup entry's own ID, its submenu's handle, which must post nothing;
    // the second is a command one level down, which is posted like one of the menu's own.
    for (UINT choice : {static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub)), 20005u}) {
        ClearLog();
        QueueMenuChoice(choice);
        EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
        PumpPendingMessages();
        const std::vector<LoggedMessage> commands = Logged(WM_COMMAND);
        EXPECT_EQ(commands.size(), choice == 20005u ? 1u : 0u) << choice;
    }
    DestroyMenu(menu);
}

TEST_F(MenuTest, AMenuBarTakesALineOfTheClientAreaAndDrawsOwnerDrawnEntriesThroughItsWindow) {
    HWND window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 10, 310, 210});
    HWND child = Make(WS_CHILD | WS_VISIBLE, window, 0, RECT{0, 0, 50, 50});
    // Taken before the bar exists, to measure the line it takes and to show at the end that the
    // line is given back.
    RECT before{};
    GetClientRect(window, &before);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 20010, "Plain");
    AppendMenu(bar, MF_STRING | MF_OWNERDRAW, 20011, "Drawn");
    AppendMenu(bar, MF_STRING | MF_GRAYED, 20012, "Off");
    MENUITEMINFO info{};
    info.fMask = MIIM_DATA;
    info.dwItemData = 99;
    SetMenuItemInfo(bar, 20011, 0, &info);

    SetLastError(0);
    EXPECT_FALSE(SetMenu(child, bar));
    EXPECT_EQ(GetLastError(), ERROR_CHILD_WINDOW_MENU);
    EXPECT_EQ(GetMenu(child), nullptr) << "a child's id is no menu bar";
    // A returned value answers the message, and nullopt leaves it to the usual handling. The
    // answer to WM_MEASUREITEM is written into the structure behind lParam, which fixes the
    // entry's width at 40. WM_DRAWITEM fills exactly the rectangle it is given, so the red pixel
    // checked later proves that the window drew the entry.
    SetHook([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemWidth = 40;
        if (message == WM_DRAWITEM) {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
            FillRect(draw->hDC, &draw->rcItem, brush);
            DeleteObject(brush);
        }
        if (message == WM_MEASUREITEM || message == WM_DRAWITEM) return 1;
        return std::nullopt;
    });
    // Drops the WM_SIZE messages from creating the window, so the one found below comes from the
    // bar.
    ClearLog();
    ASSERT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), bar);
    RECT after{};
    GetClientRect(window, &after);
    EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU)) << "the bar takes a line";
    EXPECT_FALSE(Logged(WM_SIZE).empty());
    ASSERT_TRUE(DrawMenuBar(window));
    const std::vector<LoggedMessage> draws = Logged(WM_DRAWITEM);
    ASSERT_FALSE(draws.empty());
    // Owner drawing for a menu carries 0 in wParam, where a control would give its ID.
    EXPECT_EQ(draws.back().wParam, 0u);
    ASSERT_FALSE(Logged(WM_MEASUREITEM).empty());

    // The owner-drawn entry is 40 wide, after the plain one, in the line above the client area.
    const RECT plain = MenuBarItemRect(window, 0);
    const RECT drawn = MenuBarItemRect(window, 1);
    EXPECT_EQ(drawn.left, plain.right);
    EXPECT_EQ(drawn.right - drawn.left, 40);
    // The client area's top left corner on the screen; the bar's entries must end exactly where it
    // begins.
    POINT client{0, 0};
    ClientToScreen(window, &client);
    EXPECT_EQ(drawn.bottom, client.y);
    RECT outer{};
    GetWindowRect(window, &outer);
    // Entry rectangles are in screen coordinates and WindowPixel counts from the window's corner,
    // so the outer position is subtracted. The points lie inside the entries, clear of their
    // edges.
    EXPECT_EQ(WindowPixel(window, drawn.left - outer.left + 5, drawn.top - outer.top + 5), RGB(200, 0, 0));
    EXPECT_EQ(WindowPixel(window, plain.left - outer.left + 1, plain.top - outer.top + 1), GetSysColor(COLOR_MENU));

    // A pick of an enabled command of the bar posts WM_COMMAND; a grayed one or an unknown ID does not.
    ClearLog();
    EXPECT_TRUE(InjectMenuBarChoice(window, 20011));
    EXPECT_FALSE(InjectMenuBarChoice(window, 20012));
    EXPECT_FALSE(InjectMenuBarChoice(window, 4242));
    EXPECT_FALSE(InjectMenuBarChoice(child, 20011));
    PumpPendingMessages();
    ASSERT_EQ(Logged(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Logged(WM_COMMAND)[0].wParam, 20011u);

    SetHook(nullptr);
    ASSERT_TRUE(SetMenu(window, nullptr));
    GetClientRect(window, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_TRUE(IsMenu(bar)) << "taking the bar off does not destroy it";
    // A bar that has been taken off no longer goes with the window, so the test destroys it
    // itself.
    DestroyMenu(bar);
}

}  // namespace
}  // namespace orv::platform::win
