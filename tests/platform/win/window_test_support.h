#pragma once
// Shared pieces of the window-system tests: a window class whose procedure records every message it
// gets, and a fixture that cleans up windows, queue and clock after each test.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::win::window_tests {

struct LoggedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The class "OrvLoggingWindow", registered for the program's instance.
inline constexpr const char* kLoggingClass = "OrvLoggingWindow";
inline constexpr int kLoggingClassExtraBytes = 16;

class WindowTest : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a window of the logging class (destroyed after the test when still there).
    HWND Make(DWORD style, HWND parent = nullptr, DWORD exStyle = 0, RECT rect = RECT{0, 0, 0, 0},
              void* param = nullptr);

    // The messages logged so far for the window (or for every window), in order, by number.
    std::vector<UINT> MessagesOf(HWND hwnd) const;
    std::vector<LoggedMessage> Logged() const;
    // Those of one message number.
    std::vector<LoggedMessage> Logged(UINT message) const;
    void ClearLog();

    // Lets a test answer messages itself: return a value to answer, nothing to pass the message on
    // to DefWindowProc. The hook sees messages after they are logged.
    static void SetHook(std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> hook);

    // Removes every message waiting in the calling thread's queue (WM_QUIT included).
    static void DrainQueue();

 private:
    std::vector<HWND> made_;
};

// The colour of the window's pixel at client (or window) coordinates, read from its top-level
// surface; CLR_INVALID when nothing was drawn there yet.
COLORREF ClientPixel(HWND hwnd, int x, int y);
COLORREF WindowPixel(HWND hwnd, int x, int y);

// Fills everything the device context may draw with one colour.
void FillAll(HDC dc, COLORREF colour);

}  // namespace orv::platform::win::window_tests
