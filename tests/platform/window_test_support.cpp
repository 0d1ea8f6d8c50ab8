/*
 * Implements the fixture that window tests share: a window class whose procedure logs what it
 * receives, then offers it to an optional hook, then passes it to DefWindowProc. SetUp registers
 * the class and starts with an empty log and no hook. A test makes windows, acts on them and reads
 * the log through copies, whole or filtered by window or message. TearDown removes the hook, the
 * windows, the queued messages and any replaced clock, so that nothing carries over into the next
 * test.
 */
#include "tests/platform/window_test_support.h"

#include <mutex>

#include "platform/clock/engine_clock.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"

namespace orv::platform::win::window_tests {
namespace {

std::mutex g_logMutex;  // windows of other threads log too
std::vector<LoggedMessage> g_log;
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> g_hook;

LRESULT LoggingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        // The lock ends before the hook or DefWindowProc runs, since either may send another
        // message that re-enters this procedure, and std::mutex cannot be locked twice by one
        // thread. Logging first also records messages that the hook answers itself.
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.push_back(LoggedMessage{hwnd, message, wParam, lParam});
    }
    if (g_hook)
        if (std::optional<LRESULT> answer = g_hook(hwnd, message, wParam, lParam)) return *answer;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterLoggingClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &LoggingProcedure;
    wc.cbWndExtra = kLoggingClassExtraBytes;
    wc.lpszClassName = kLoggingClass;
    // The static registers the class once per process, as a second registration of the same name
    // would fail. The stored result is checked for each test that sets up.
    static const bool registered = RegisterClass(&wc) != 0;
    ASSERT_TRUE(registered);
}

}  // namespace

void WindowTest::SetUp() {
    RegisterLoggingClass();
    ClearLog();
    g_hook = nullptr;
}

void WindowTest::TearDown() {
    // The hook goes first, because destroying windows sends messages and the hook may refer to
    // locals of the finished test body.
    g_hook = nullptr;
    for (HWND hwnd : made_)
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    DrainQueue();
    platform::clock::UseRealClock();
}

// The rectangle gives edges, while CreateWindowEx takes a size: {10, 20, 110, 70} makes a window
// of 100 by 50 at (10, 20). A failed creation returns null and is not recorded.
HWND WindowTest::Make(DWORD style, HWND parent, DWORD exStyle, RECT rect, void* param) {
    HWND hwnd = CreateWindowEx(exStyle, kLoggingClass, "", style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent, nullptr, nullptr, param);
    if (hwnd != nullptr) made_.push_back(hwnd);
    return hwnd;
}

// A null window selects the messages of all windows, in the order they were logged.
std::vector<UINT> WindowTest::MessagesOf(HWND hwnd) const {
    std::vector<UINT> messages;
    for (const LoggedMessage& logged : Logged())
        if (hwnd == nullptr || logged.hwnd == hwnd) messages.push_back(logged.message);
    return messages;
}

// Returns a copy, so callers can walk it without holding the lock while windows go on logging.
std::vector<LoggedMessage> WindowTest::Logged() const {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

std::vector<LoggedMessage> WindowTest::Logged(UINT message) const {
    std::vector<LoggedMessage> found;
    for (const LoggedMessage& logged : Logged())
        if (logged.message == message) found.push_back(logged);
    return found;
}

void WindowTest::ClearLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
}

void WindowTest::SetHook(std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> hook) {
    g_hook = std::move(hook);
}

// Messages are removed without being dispatched, so they do not reach a window procedure.
void WindowTest::DrainQueue() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace orv::platform::win::window_tests
