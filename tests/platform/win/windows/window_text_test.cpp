/*
 * Checks how window text is set, measured and copied, and what the runtime's version and module
 * queries answer. The text tests create popup windows of the logging class, whose procedure
 * records messages and lets a hook answer before the default procedure does. Text calls are
 * therefore judged twice, by their results and by the messages the window received. The last test
 * needs no window: it asks for the system version, looks up modules by name and resolves functions
 * in them. Error checks first set the last error to 0, so that the code read afterwards comes from
 * the call under test.
 */
#include "platform/win/windows/window_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"
#include "platform/win/system/system_version.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

// Adds windows with a chosen creation name to the logging fixture. They are kept in this class's
// own list, apart from the one the base fixture fills in Make, so they need their own cleanup.
class WindowTextTest : public window_tests::WindowTest {
 protected:
    HWND MakeNamed(const char* name) {
        HWND hwnd = CreateWindowEx(0, window_tests::kLoggingClass, name, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   nullptr, nullptr);
        made_.push_back(hwnd);
        return hwnd;
    }
    // These windows are destroyed before the base clears the hook, so a hook still sees their last
    // messages after the test body has ended. A hook must capture by value, as the one below does
    // with hwnd. IsWindow skips windows that a test has destroyed itself.
    void TearDown() override {
        for (HWND hwnd : made_)
            if (IsWindow(hwnd)) DestroyWindow(hwnd);
        WindowTest::TearDown();
    }
    std::vector<HWND> made_;
};

TEST_F(WindowTextTest, TextStartsAsTheCreationNameAndGoesThroughTheTextMessages) {
    HWND hwnd = MakeNamed("Untitled - Orrivane");
    EXPECT_EQ(GetWindowTextLength(hwnd), 19);
    // Drops the creation messages and the first length query, so the list compared below starts at
    // SetWindowText.
    ClearLog();
    EXPECT_TRUE(SetWindowText(hwnd, "Report"));
    EXPECT_EQ(GetWindowTextLength(hwnd), 6);
    char buffer[16];
    EXPECT_EQ(GetWindowText(hwnd, buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "Report");
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));

    // A null text empties the title, and a null creation name gives an empty one too.
    EXPECT_TRUE(SetWindowText(hwnd, nullptr));
    EXPECT_EQ(GetWindowTextLength(hwnd), 0);
    EXPECT_EQ(GetWindowTextLength(MakeNamed(nullptr)), 0);
}

TEST_F(WindowTextTest, CopiesAreCutToTheBufferWithRoomForTheZero) {
    HWND hwnd = MakeNamed("abcdef");
    struct Case {
        int size;
        int copied;
        const char* text;
    };
    // The size counts the terminating zero: 7 just holds the six letters, 4 leaves three letters
    // and 1 leaves room for the zero alone.
    const Case cases[] = {{7, 6, "abcdef"}, {100, 6, "abcdef"}, {4, 3, "abc"}, {1, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Four extra bytes of '#' follow the size passed in, so the byte at index size shows an
        // overrun without the test itself writing out of bounds.
        std::string buffer(static_cast<std::size_t>(c.size) + 4, '#');
        EXPECT_EQ(GetWindowText(hwnd, buffer.data(), c.size), c.copied);
        EXPECT_STREQ(buffer.c_str(), c.text);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], '#') << "nothing written past the buffer";
    }
    // With size 0 there is no room even for the zero, so the call fails and leaves the buffer as
    // it was.
    char buffer[4] = "xyz";
    SetLastError(0);
    EXPECT_EQ(GetWindowText(hwnd, buffer, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_STREQ(buffer, "xyz");
}

TEST_F(WindowTextTest, WindowProcedureMayKeepItsTextItself) {
    HWND hwnd = MakeNamed("kept by the system");
    SetHook([hwnd](HWND self, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (self != hwnd) return std::nullopt;
        if (message == WM_GETTEXTLENGTH) return 4;
        // wParam is the buffer size with the zero counted, and "mine" takes 5 bytes. The returned
        // 4 leaves the zero out and becomes the result of GetWindowText.
        if (message == WM_GETTEXT && wParam >= 5) {
            std::memcpy(reinterpret_cast<char*>(lParam), "mine", 5);
            return 4;
        }
        if (message == WM_SETTEXT) return 0;  // refuses
        return std::nullopt;
    });
    char buffer[32];
    EXPECT_EQ(GetWindowText(hwnd, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "mine");
    // The 0 answered to WM_SETTEXT comes back to the caller as failure.
    EXPECT_FALSE(SetWindowText(hwnd, "other"));
}

TEST_F(WindowTextTest, StaleWindowGivesNoText) {
    HWND hwnd = MakeNamed("gone");
    DestroyWindow(hwnd);
    char buffer[8] = "keep";
    SetLastError(0);
    EXPECT_EQ(GetWindowText(hwnd, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Unlike a size of 0, a dead window empties the buffer, so the old "keep" cannot be taken for
    // a title.
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(SetWindowText(hwnd, "x"));
    // This handle value did not come from a creation call, unlike the destroyed one above.
    EXPECT_EQ(GetWindowTextLength(reinterpret_cast<HWND>(std::intptr_t{0x4242})), 0);
}

TEST(SystemVersionTest, AnswersWindows7AndNoSystemLibraries) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 1");

    OSVERSIONINFO wrong{};
    // The structure is accepted by its declared size, so 100 makes the call fail although the
    // memory is large enough.
    wrong.dwOSVersionInfoSize = 100;
    SetLastError(0);
    EXPECT_FALSE(GetVersionEx(&wrong));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(GetVersionEx(nullptr));

    // The runtime looks for the theme library and the window library's newer entry points; it
    // finds no theme library, so it draws unthemed, and the layered-window function.
    SetLastError(0);
    EXPECT_EQ(GetModuleHandle("UXTHEME.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    HINSTANCE user32 = GetModuleHandle("USER32.DLL");
    ASSERT_NE(user32, nullptr);
    // The window library has a handle distinct from the program's own, which a null name returns.
    // Case and the .DLL ending make no difference to the lookup.
    EXPECT_NE(user32, GetModuleHandle(nullptr));
    EXPECT_EQ(GetModuleHandle("user32"), user32);
    EXPECT_EQ(GetProcAddress(user32, "SetLayeredWindowAttributes"),
              reinterpret_cast<void*>(&SetLayeredWindowAttributes));
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(user32, "UpdateLayeredWindow"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(GetModuleHandle(nullptr), "IsThemeActive"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(nullptr, "SetLayeredWindowAttributes"), nullptr);
}

}  // namespace
}  // namespace orv::platform::win
