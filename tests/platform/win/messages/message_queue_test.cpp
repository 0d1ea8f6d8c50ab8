/*
 * Exercises a thread's message queue: posting, retrieving with and without a filter, dispatching,
 * quitting, and sending between threads. Windows come from the shared window fixture, whose hook
 * lets a test answer a message and whose log shows what reached a window procedure. Most tests
 * post first and then retrieve on the same thread; those with a second thread depend on the owner
 * retrieving, since that is when calls sent to its windows run. The last test needs no window and
 * checks the numbers given to registered message names.
 */
#include "platform/win/messages/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/registered_message.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

class MessageQueueTest : public window_tests::WindowTest {};

TEST_F(MessageQueueTest, PostedMessagesArriveInOrderAndDispatchReachesTheWindowProcedure) {
    HWND hwnd = Make(WS_POPUP);
    SetHook([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // The result depends on wParam, so the 10 that DispatchMessage returns for wParam 1 can
        // only have come from this procedure.
        if (message == WM_USER) return static_cast<LRESULT>(wParam * 10);
        return std::nullopt;
    });
    ClearLog();
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 1, 100));
    ASSERT_TRUE(PostMessage(nullptr, WM_APP, 2, 200));  // to the thread itself
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 3, 300));
    EXPECT_TRUE(MessagesOf(hwnd).empty()) << "posting calls nothing";

    MSG msg{};
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 100);
    EXPECT_EQ(DispatchMessage(&msg), 10);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_EQ(DispatchMessage(&msg), 0) << "a thread message has no window to go to";
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // The message with wParam 3 was retrieved but never dispatched, so the window has seen just
    // one of its two.
    EXPECT_EQ(MessagesOf(hwnd), std::vector<UINT>{WM_USER});
}

TEST_F(MessageQueueTest, PeekWithoutRemovingLeavesTheMessageInPlace) {
    HWND hwnd = Make(WS_POPUP);
    PostMessage(hwnd, WM_USER, 1, 0);
    MSG msg{};
    // Looking three times must give the same message each time; the one removal after the loop
    // then leaves the queue empty.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.wParam, 1u);
    }
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, FiltersTakeOnlyTheirMessages) {
    HWND a = Make(WS_POPUP);
    HWND b = Make(WS_POPUP);
    struct Case {
        const char* what;
        HWND hwnd;
        // Both ends are included, and 0 with 0 means no range at all.
        UINT first, last;
        std::vector<WPARAM> taken;  // the wParams, in order
    };
    // The last case needs both parts of its filter: the thread message WM_USER + 3 is inside the
    // range but has no window, so only 3 is taken.
    const Case cases[] = {
        {"everything", nullptr, 0, 0, {1, 2, 3, 4}},
        {"one window", b, 0, 0, {2}},
        {"thread messages only", kThreadMessagesOnly, 0, 0, {4}},
        {"a message range", nullptr, WM_USER + 1, WM_USER + 2, {2, 3}},
        {"window and range", a, WM_USER + 2, WM_USER + 9, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostMessage(a, WM_USER, 1, 0);
        PostMessage(b, WM_USER + 1, 2, 0);
        PostMessage(a, WM_USER + 2, 3, 0);
        PostMessage(nullptr, WM_USER + 3, 4, 0);
        std::vector<WPARAM> taken;
        MSG msg{};
        while (PeekMessage(&msg, c.hwnd, c.first, c.last, PM_REMOVE)) taken.push_back(msg.wParam);
        EXPECT_EQ(taken, c.taken);
        // A filter leaves the other messages queued, and the next case would count them as its
        // own.
        DrainQueue();
    }
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesPassesEveryFilterAndEndsGetMessage) {
    HWND hwnd = Make(WS_POPUP);
    // Asked for before the post, yet it must come out after it.
    PostQuitMessage(7);
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg{};
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER);
    // Nothing queued matches this window and range, so only a WM_QUIT that ignores filters can be
    // found. It is left in place for the GetMessage below, which returns 0 for it and hands over
    // the exit code 7.
    ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(GetMessage(&msg, hwnd, WM_USER, WM_USER), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "one quit request gives one WM_QUIT";
}

TEST_F(MessageQueueTest, CallsWithInvalidWindowsFail) {
    HWND gone = Make(WS_POPUP);
    DestroyWindow(gone);
    HWND theirs = nullptr;
    std::thread other([&] {
        theirs = CreateWindowEx(0, window_tests::kLoggingClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
    });
    other.join();  // the window ended with its thread, leaving only its handle
    MSG msg{};

    // Cleared before each call whose error is checked, so that a code left by an earlier failure
    // can't pass for this one.
    SetLastError(0);
    EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_EQ(SendMessage(gone, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(PeekMessage(&msg, gone, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // GetMessage has three outcomes, and -1 for a failure counts as true in a plain loop
    // condition. That is why the exact value is compared.
    EXPECT_EQ(GetMessage(&msg, theirs, 0, 0), -1);
    // Filled in by hand, to give DispatchMessage a message whose window is already gone.
    msg = MSG{gone, WM_USER, 0, 0, 0, {0, 0}};
    SetLastError(0);
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageQueueTest, PostingStopsAtTheQueueLimit) {
    HWND hwnd = Make(WS_POPUP);
    // The bound in the loop is there for a queue without a limit: it would stop at 10001 and fail
    // the check instead of posting for ever. As it should be, 10000 posts succeed and the next one
    // fails, setting the error read below.
    int posted = 0;
    while (PostMessage(hwnd, WM_USER, 0, 0) && posted <= 10000) ++posted;
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
}

TEST_F(MessageQueueTest, SendMessageFromAnotherThreadRunsOnTheOwnersThreadWhenItRetrievesMessages) {
    HWND hwnd = Make(WS_POPUP);
    const DWORD owner = GetCurrentThreadId();
    // Atomic because the hook would write it on whichever thread it ran, which is the very thing
    // being tested.
    std::atomic<DWORD> ranOn{0};
    SetHook([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        ranOn = GetCurrentThreadId();
        return static_cast<LRESULT>(wParam + 1);
    });
    std::atomic<LRESULT> result{0};
    std::thread sender([&] {
        // Blocks until the owner answers 41 + 1, so the post after it can't overtake the sent
        // call. GetMessage serves that call without returning for it and comes back with the
        // posted message only.
        result = SendMessage(hwnd, WM_USER, 41, 0);
        PostMessage(hwnd, WM_USER + 1, 0, 0);  // wakes the owner's GetMessage below
    });
    MSG msg{};
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1) << "the sent call runs inside the retrieval";
    EXPECT_EQ(msg.message, WM_USER + 1);
    sender.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(ranOn, owner);
}

TEST_F(MessageQueueTest, ThreadsSendingToEachOtherDoNotDeadlock) {
    HWND mine = Make(WS_POPUP);
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> finished{false};
    std::atomic<LRESULT> echoed{0};
    SetHook([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        // Traced: the other thread sends 4 to this window, which sends 5 back, and that window
        // answers 10, which becomes the result of the first call. The other thread must serve the
        // 5 while it is still waiting for its own answer.
        if (hwnd == mine) return SendMessage(theirs, WM_USER, wParam + 1, 0);  // back to the other thread
        return static_cast<LRESULT>(wParam * 2);
    });
    std::thread other([&] {
        theirs = CreateWindowEx(0, window_tests::kLoggingClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
        echoed = SendMessage(mine, WM_USER, 4, 0);
        finished = true;
    });
    MSG msg{};
    // Peeks instead of waiting, since nothing is posted when the other thread finishes and a
    // GetMessage here would never return.
    while (!finished) {
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        std::this_thread::yield();
    }
    other.join();
    EXPECT_EQ(echoed, 10);
}

TEST_F(MessageQueueTest, PostFromAnotherThreadWakesAWaitingGetMessage) {
    HWND hwnd = Make(WS_POPUP);
    std::thread poster([&] {
        // Gives this thread time to be waiting in GetMessage before the post arrives. Should it be
        // late, the message is simply found in the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(hwnd, WM_USER, 9, 0);
    });
    MSG msg{};
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.wParam, 9u);
    poster.join();
}

TEST(RegisteredMessages, ANameGivesOneNumberAboveTheSystemsWhateverItsCase) {
    const UINT find = RegisterWindowMessage("commdlg_FindReplace");
    // Registered messages start at 0xC000, above the ranges that WM_USER and WM_APP open.
    EXPECT_GE(find, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("COMMDLG_FINDREPLACE"), find);
    const UINT other = RegisterWindowMessage("OrvTestMessage");
    EXPECT_GE(other, 0xC000u);
    EXPECT_NE(other, find);
    EXPECT_EQ(RegisterWindowMessage("OrvTestMessage"), other);
    // The cast gives both elements the type const char*; a bare nullptr next to a string would
    // leave the list without a common type.
    for (const char* bad : {static_cast<const char*>(nullptr), ""}) {
        SetLastError(0);
        EXPECT_EQ(RegisterWindowMessage(bad), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

}  // namespace
}  // namespace orv::platform::win
