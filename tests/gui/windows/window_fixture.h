#pragma once
// The fixture of the window tests: the assembled engine on the test clock, fresh creation defaults,
// a callback slot and the input state at its start values. Every top-level window a test leaves is
// killed afterwards (and the test fails for it), and the capture, the cursor clip and the host's
// pause and in-program-code flags are given back.

#include <gtest/gtest.h>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "platform/win/win_types.h"

namespace orv::test {

using gui::CQuonWnd;

class WindowFixture : public ::testing::Test {
 protected:
    void SetUp() override;
    void TearDown() override;

    // A visible window made from a creation record at (x, y): screen coordinates, or the parent's
    // client coordinates below its tool bar for a child.
    static CQuonWnd* Make(int x, int y, int width, int height, CQuonWnd* parent = nullptr);
    static platform::win::HWND Hwnd(const CQuonWnd* window) { return window->GetSafeHwnd(); }
    // The window's outer and client rectangles on the screen.
    static platform::win::RECT Outer(const CQuonWnd* window);
    static platform::win::RECT Client(const CQuonWnd* window);
    // A client point of the window on the screen.
    static platform::win::POINT ClientToScreenPoint(const CQuonWnd* window, int x, int y);
    // Cursor moves and left-button presses and releases, each followed by the messages they make.
    static void Move(int x, int y);
    static void Left(bool down);

 private:
    bool savedPause_ = true;
    bool savedInProgramCode_ = false;
};

}  // namespace orv::test
