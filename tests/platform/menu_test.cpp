// System menus and popup menus with queued choices.

#include "platform/win/menus/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_styles.h"
#include "tests/platform/window_test_support.h"

namespace orv::platform::win {
namespace {

using window_tests::LoggedMessage;

class MenuTest : public window_tests::WindowTest {
 protected:
    // Queued choices are kept outside the fixture, so one left unused by a test that stopped early
    // could answer a menu in the next test.
    void TearDown() override {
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
    // The order matters, since items are looked up by position below. The 0 at position 5 is the
    // separator, which has no command of its own.
    const UINT ids[] = {static_cast<UINT>(SC_RESTORE),  static_cast<UINT>(SC_MOVE),     static_cast<UINT>(SC_SIZE),
                        static_cast<UINT>(SC_MINIMIZE), static_cast<UINT>(SC_MAXIMIZE), 0,
                        static_cast<UINT>(SC_CLOSE)};
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
    EXPECT_EQ(GetMenuItemID(menu, 7), kNoMenuItem);
    EXPECT_EQ(GetMenuState(menu, 5, MF_BYPOSITION), MF_SEPARATOR);

    // The call returns the state the item had before. Position 1 and SC_MOVE name the same item,
    // so it goes from enabled to grayed to disabled, and the two calls return MF_ENABLED and then
    // MF_GRAYED.
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, static_cast<UINT>(SC_MOVE), MF_BYCOMMAND | MF_DISABLED), MF_GRAYED)
        << "the previous state";
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), MF_DISABLED);
    EXPECT_EQ(EnableMenuItem(menu, 9, MF_BYPOSITION), kNoMenuItem);
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_BYCOMMAND), kNoMenuItem);

    // A nonzero second argument resets the menu and returns no handle. The old handle is dead from
    // then on, and the next call with 0 builds a new menu without the changes made above.
    EXPECT_EQ(GetSystemMenu(a, 1), nullptr) << "revert drops the copy";
    HMENU fresh = GetSystemMenu(a, 0);
    EXPECT_NE(fresh, menu) << "handles are never reused";
    EXPECT_EQ(GetMenuState(fresh, 1, MF_BYPOSITION), MF_ENABLED) << "a fresh copy of the standard menu";
    // Cleared first, so that the code read below must come from the failing call.
    SetLastError(0);
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(MenuTest, APopupMenuTellsItsOwnerAndPostsTheQueuedChoiceOfAnEnabledItem) {
    HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU menu = GetSystemMenu(owner, 0);
    // The cases share this menu, so SC_MOVE stays grayed for all of them.
    EnableMenuItem(menu, static_cast<UINT>(SC_MOVE), MF_GRAYED);
    struct Case {
        const char* what;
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
        // Emptied for each case because the checks below expect exactly one of each notice from a
        // single call.
        ClearLog();
        if (c.queue) QueueMenuChoice(c.choice);
        // Without TPM_RETURNCMD the result only tells that the menu was shown, so it is true even
        // when the menu is dismissed or the choice is refused.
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
        // The two notices are already in the log at this point because they are sent directly. The
        // command is posted, so it arrives only once the queue is pumped, and checking earlier
        // would find none in any case.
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
    // TPM_RETURNCMD turns the result into the chosen command's id and TPM_NONOTIFY holds back the
    // notices. Pumping afterwards shows that no command was posted as well.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner, nullptr), static_cast<BOOL>(SC_MINIMIZE));
    PumpPendingMessages();
    EXPECT_TRUE(Logged().empty()) << "returned, not posted, and no notices";
    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x7FFF0000), 0, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

}  // namespace
}  // namespace orv::platform::win
