/*
 * Reads and writes the values kept for each window: user data, extra bytes, styles and the window
 * procedure. Writes are checked by the old value they return and by reading the new one back. The
 * fixture supplies a window of a logging class, and its log shows which procedure received a
 * message and which notices a style change sends. Because 0 can be a stored value as well as a
 * failure result, the failure checks clear the last error before each call.
 */
#include "platform/win/classes/window_data.h"

#include <gtest/gtest.h>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/last_error.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

// Answers WM_USER with a distinctive number, so a sender can tell from the result that this
// procedure ran.
LRESULT ReplacementProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return 42;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class WindowDataTest : public window_tests::WindowTest {};

TEST_F(WindowDataTest, EachIndexKeepsItsOwnValue) {
    HWND hwnd = Make(WS_POPUP);
    struct Case {
        int index;
        LONG_PTR value;
    };
    // The user data needs more than 32 bits, so a truncated value would be noticed. The third
    // index is the last offset at which a whole LONG_PTR still fits in the extra bytes.
    const Case cases[] = {
        {GWLP_USERDATA, 0x1234567890},
        {0, -1},
        {window_tests::kLoggingClassExtraBytes - static_cast<int>(sizeof(LONG_PTR)), 77},
        {GWL_EXSTYLE, WS_EX_TOOLWINDOW},
        {GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_BORDER)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LONG_PTR before = GetWindowLongPtr(hwnd, c.index);
        EXPECT_EQ(SetWindowLongPtr(hwnd, c.index, c.value), before);
        EXPECT_EQ(GetWindowLongPtr(hwnd, c.index), c.value);
    }
    // Read again after the other writes, since a check made right after its own write would miss a
    // later overlap.
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 0x1234567890) << "no index overwrote another";
    EXPECT_EQ(GetWindowLongPtr(hwnd, 0), -1);
}

TEST_F(WindowDataTest, BadIndexOrWindowGivesZeroAndAnError) {
    HWND hwnd = Make(WS_POPUP);
    struct Case {
        const char* what;
        HWND hwnd;
        int index;
        DWORD error;
    };
    // One byte beyond the last offset that fits, so the value would start inside the extra bytes
    // and end outside them.
    const Case cases[] = {
        {"past the extra bytes", hwnd, window_tests::kLoggingClassExtraBytes - static_cast<int>(sizeof(LONG_PTR)) + 1,
         ERROR_INVALID_INDEX},
        {"unknown negative index", hwnd, -100, ERROR_INVALID_INDEX},
        {"no window", reinterpret_cast<HWND>(0x777), GWLP_USERDATA, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtr(c.hwnd, c.index), 0);
        EXPECT_EQ(GetLastError(), c.error);
        // Cleared again so that the setter has to report the error itself instead of inheriting
        // the getter's.
        SetLastError(0);
        EXPECT_EQ(SetWindowLongPtr(c.hwnd, c.index, 5), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(WindowDataTest, ReplacedProcedureReceivesTheMessages) {
    HWND hwnd = Make(WS_POPUP);
    // The returned value is the procedure being replaced; it is the only copy the test has for
    // restoring it later.
    LONG_PTR original = SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProcedure));
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 42);
    SetLastError(0);
    // Null is refused and the replacement stays in force until the original is put back.
    EXPECT_EQ(SetWindowLongPtr(hwnd, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, original);
    ClearLog();
    SendMessage(hwnd, WM_USER, 0, 0);
    // ReplacementProcedure writes nothing to the log, so the entry shows that the class's own
    // procedure is receiving messages again.
    EXPECT_EQ(MessagesOf(hwnd), std::vector<UINT>{WM_USER});
}

TEST_F(WindowDataTest, StyleChangesAreAnnouncedAndTheChangingMessageMayAlterThem) {
    HWND hwnd = Make(WS_POPUP, nullptr, WS_EX_TOPMOST);
    // The message carries a pointer to the pending styles, so a bit added here becomes part of the
    // value that is stored.
    SetHook([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_STYLECHANGING) reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CLIENTEDGE;
        return std::nullopt;
    });
    ClearLog();
    LONG_PTR old = SetWindowLongPtr(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(old, WS_EX_TOPMOST);
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    // The wParam names the index being changed, which lets a receiver tell an extended style
    // change from an ordinary one.
    for (const window_tests::LoggedMessage& m : Logged()) EXPECT_EQ(m.wParam, static_cast<WPARAM>(GWL_EXSTYLE));
    // Three sources meet in the result: the tool window bit from the caller, the client edge from
    // the hook and the topmost bit from creation.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)),
              WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE | WS_EX_TOPMOST)
        << "topmost is kept: only SetWindowPos moves a window out of the topmost band";
}

}  // namespace
}  // namespace orv::platform::win
