/*
 * Pins down what a window's thread sees from creation to destruction: which messages arrive, in
 * which order, with which arguments, and which error a refused call leaves behind. Windows come
 * from the fixture's Make, and the messages they receive are read back through Logged and
 * MessagesOf, so a test calls ClearLog right before the action whose messages it compares. A hook
 * set with SetHook sees a message as it arrives; returning a value answers the message, while
 * returning nullopt lets the usual handling go on. Table-driven tests run their cases in a loop
 * under SCOPED_TRACE, so a failure names the case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/timer.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using ::testing::ElementsAre;
using window_tests::LoggedMessage;

class WindowLifecycleTest : public window_tests::WindowTest {};

// A visible window gets the whole hidden sequence too, but the showing messages come between
// WM_CREATE and WM_SIZE, and the activation messages come last. The lists are compared exactly, so
// an extra, missing or swapped message fails the case.
TEST_F(WindowLifecycleTest, CreationSendsItsMessagesInOrder) {
    struct Case {
        const char* what;
        DWORD style;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {"hidden", WS_POPUP, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}},
        {"visible (and so activated)",
         WS_POPUP | WS_VISIBLE,
         {WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE,
          WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        // The rectangle holds edges, not a size: 10, 20, 110, 70 is a window at 10, 20 that is 100
        // wide and 50 high. A WS_POPUP without a border has a client area equal to its window
        // rectangle, so WM_SIZE must carry 100 x 50 and WM_MOVE 10, 20.
        HWND hwnd = Make(c.style, nullptr, 0, RECT{10, 20, 110, 70});
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(MessagesOf(hwnd), c.expected);
        for (const LoggedMessage& m : Logged()) {
            if (m.message == WM_SIZE) {
                EXPECT_EQ(m.lParam, MAKELPARAM(100, 50));
            }
            if (m.message == WM_MOVE) {
                EXPECT_EQ(m.lParam, MAKELPARAM(10, 20));
            }
        }
        EXPECT_EQ(IsWindowVisible(hwnd) != 0, (c.style & WS_VISIBLE) != 0);
    }
}

TEST_F(WindowLifecycleTest, CreationMessagesCarryTheCreationArguments) {
    int token = 0;
    const CREATESTRUCT* seen = nullptr;
    // The structure is copied inside the hook because the pointer in lParam is good only while
    // WM_CREATE is being handled. Afterwards the pointer itself is tested for null, to prove that
    // the message came, and the fields are read from the copy.
    CREATESTRUCT copy{};
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            seen = reinterpret_cast<const CREATESTRUCT*>(lParam);
            copy = *seen;
        }
        return std::nullopt;
    });
    HWND hwnd = Make(WS_POPUP, nullptr, WS_EX_TOOLWINDOW, RECT{1, 2, 4, 8}, &token);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(copy.lpCreateParams, &token);
    EXPECT_EQ(copy.x, 1);
    EXPECT_EQ(copy.y, 2);
    // The size is derived from the edges passed to Make: 4 - 1 = 3 wide and 8 - 2 = 6 high.
    EXPECT_EQ(copy.cx, 3);
    EXPECT_EQ(copy.cy, 6);
    EXPECT_EQ(static_cast<DWORD>(copy.style), WS_POPUP);
    EXPECT_EQ(copy.dwExStyle, WS_EX_TOOLWINDOW);
    EXPECT_STREQ(copy.lpszClass, window_tests::kLoggingClass);
}

// The two refusals differ in how far the window got. After a refused WM_NCCREATE there is no
// WM_DESTROY, just WM_NCDESTROY; after a refused WM_CREATE both are sent. WS_VISIBLE is requested,
// yet no showing message may appear in either list.
TEST_F(WindowLifecycleTest, RefusedCreationDestroysTheWindowAndReturnsNull) {
    struct Case {
        const char* what;
        UINT refused;
        LRESULT answer;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {"WM_NCCREATE answered 0", WM_NCCREATE, 0, {WM_NCCREATE, WM_NCDESTROY}},
        {"WM_CREATE answered -1", WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        // Make returns null here, so the hook is the one place where the handle of the half-made
        // window can be learned. It is needed afterwards to look up the window's messages and to
        // check that the handle is dead.
        HWND made = nullptr;
        SetHook([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            made = hwnd;
            if (message == c.refused) return c.answer;
            return std::nullopt;
        });
        EXPECT_EQ(Make(WS_POPUP | WS_VISIBLE), nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(MessagesOf(made), c.expected);
        EXPECT_FALSE(IsWindow(made));
    }
}

TEST_F(WindowLifecycleTest, CreationArgumentErrors) {
    struct Case {
        const char* what;
        const char* className;
        DWORD style;
        HWND parent;
        DWORD error;
    };
    // The value 0x12345 stands for a handle that belongs to no window. It is refused both as the
    // parent of a WS_CHILD and as the owner of a WS_POPUP, whereas a null parent is an error for
    // the child style alone.
    const Case cases[] = {
        {"unknown class", "OrvNoSuchClass", WS_POPUP, nullptr, ERROR_CANNOT_FIND_WND_CLASS},
        {"child without parent", window_tests::kLoggingClass, WS_CHILD, nullptr, ERROR_TLW_WITH_WSCHILD},
        {"child of no window", window_tests::kLoggingClass, WS_CHILD, reinterpret_cast<HWND>(0x12345),
         ERROR_INVALID_WINDOW_HANDLE},
        {"owned by no window", window_tests::kLoggingClass, WS_POPUP, reinterpret_cast<HWND>(0x12345),
         ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last error is reset so that a code left by the previous case cannot satisfy the
        // check below; two neighbouring cases expect the same code.
        SetLastError(0);
        EXPECT_EQ(CreateWindowEx(0, c.className, "", c.style, 0, 0, 0, 0, c.parent, nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(MessagesOf(nullptr).empty());
}

// WM_DESTROY goes parents first, WM_NCDESTROY children first; windows owned by the destroyed one are
// destroyed completely before it.
TEST_F(WindowLifecycleTest, DestructionReachesOwnedWindowsThenChildrenInWindowsOrder) {
    HWND top = Make(WS_OVERLAPPED | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 200});
    HWND child1 = Make(WS_CHILD | WS_VISIBLE, top);
    HWND grandchild = Make(WS_CHILD, child1);
    HWND child2 = Make(WS_CHILD, top);
    HWND owned = Make(WS_POPUP, child1);  // owned by child1's top-level window
    ASSERT_TRUE(top && child1 && grandchild && child2 && owned);
    // The popup was made with child1 as its parent argument, but ownership goes to the top-level
    // window above it. That is why destroying top must take the popup along as an owned window and
    // not as a child.
    ASSERT_EQ(GetWindow(owned, GW_OWNER), top);
    ClearLog();

    ASSERT_TRUE(DestroyWindow(top));

    std::vector<std::pair<HWND, UINT>> order;
    // Handle and message are kept as pairs, since the order across the five windows is what
    // matters here and not just the order within one of them.
    for (const LoggedMessage& m : Logged()) order.emplace_back(m.hwnd, m.message);
    // The active window is hidden and deactivated (no other window to activate) before WM_DESTROY.
    EXPECT_THAT(
        order,
        ElementsAre(std::pair{top, WM_WINDOWPOSCHANGING}, std::pair{top, WM_WINDOWPOSCHANGED},
                    std::pair{top, WM_NCACTIVATE}, std::pair{top, WM_ACTIVATE}, std::pair{top, WM_KILLFOCUS},
                    std::pair{owned, WM_DESTROY}, std::pair{owned, WM_NCDESTROY}, std::pair{top, WM_DESTROY},
                    std::pair{child1, WM_DESTROY}, std::pair{grandchild, WM_DESTROY}, std::pair{child2, WM_DESTROY},
                    std::pair{grandchild, WM_NCDESTROY}, std::pair{child1, WM_NCDESTROY},
                    std::pair{child2, WM_NCDESTROY}, std::pair{top, WM_NCDESTROY}));
    for (HWND hwnd : {top, child1, grandchild, child2, owned}) EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowLifecycleTest, WindowStaysValidDuringItsDestructionAndNestedDestroyIsHarmless) {
    HWND hwnd = Make(WS_POPUP);
    std::vector<std::pair<UINT, bool>> validity;
    // DestroyWindow is called again from inside both destruction messages. The nested call has to
    // report success without sending anything: a second round would add entries to both validity
    // and the log, and the exact two-element lists below would fail.
    SetHook([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY || message == WM_NCDESTROY) {
            validity.emplace_back(message, IsWindow(self) != 0);
            EXPECT_TRUE(DestroyWindow(self));
        }
        return std::nullopt;
    });
    ClearLog();
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_THAT(validity, ElementsAre(std::pair{WM_DESTROY, true}, std::pair{WM_NCDESTROY, true}));
    EXPECT_THAT(MessagesOf(hwnd), ElementsAre(WM_DESTROY, WM_NCDESTROY));
}

TEST_F(WindowLifecycleTest, DestroyedWindowTakesItsTimersAndPostedMessagesAndItsHandleIsNeverReused) {
    HWND doomed = Make(WS_POPUP);
    HWND survivor = Make(WS_POPUP);
    // The doomed window gets a timer and a posted message, and the survivor's message is posted
    // after it. The first message taken from the queue must therefore be the survivor's, and the
    // queue must then be empty.
    ASSERT_TRUE(SetTimer(doomed, 7, 10, nullptr));
    ASSERT_TRUE(PostMessage(doomed, WM_USER, 1, 0));
    ASSERT_TRUE(PostMessage(survivor, WM_USER, 2, 0));
    ASSERT_TRUE(DestroyWindow(doomed));

    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, survivor);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    SetLastError(0);
    // The handle is checked before the timer id, so the error speaks of the window and not of a
    // missing timer.
    EXPECT_FALSE(KillTimer(doomed, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    // Making and destroying windows in turn gives a freed handle value many chances to come back.
    // If it did, code still holding the old handle would silently act on a stranger's window.
    for (int i = 0; i < 50; ++i) {
        HWND again = Make(WS_POPUP);
        ASSERT_NE(again, doomed);
        DestroyWindow(again);
    }
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(doomed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowLifecycleTest, WindowBelongsToItsThread) {
    HWND mine = Make(WS_POPUP);
    HWND theirs = nullptr;
    DWORD destroyError = 0;
    // Starts as true, so the later check for false passes only if the refused DestroyWindow call
    // really ran and returned 0.
    BOOL destroyedMine = 1;
    std::thread other([&] {
        theirs = CreateWindowEx(0, window_tests::kLoggingClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
        destroyedMine = DestroyWindow(mine);
        // The last error is kept per thread, so it has to be read here on the thread that made the
        // failing call; the test's own thread would see a different value.
        destroyError = GetLastError();
    });
    // Joining first makes the captured locals readable without a race. It also means the other
    // thread has ended, which the final check on its window depends on.
    other.join();
    EXPECT_FALSE(destroyedMine);
    EXPECT_EQ(destroyError, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(mine));
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(IsWindow(theirs)) << "a thread's windows end with the thread";
}

}  // namespace
}  // namespace orv::platform::win
