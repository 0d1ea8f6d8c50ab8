// The frame of a window with the real mouse on a real display (Xvfb, no window manager): a drag on
// the caption moves the window and one on a sizing edge sizes it, and the caption buttons, the
// window system's own and a skin's, minimise, maximise, restore and close it, as the program then
// reads it with its commands and the screen shows it.
#include <string>
#include <vector>

#include "gui/skin/skin_geometry.h"
#include "gui/windows/objects/quon_wnd.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_placement.h"
#include "tests/platform/desktop/desktop_input_fixture.h"

namespace orv::platform::desktop::test {
namespace {

using win::HWND;
using win::POINT;
using win::RECT;

int g_closeCalls = 0;
void Closed(std::uintptr_t) { ++g_closeCalls; }

class DesktopFrame : public DesktopInput {
 protected:
    static RECT Outer(std::uintptr_t window) {
        RECT rect{};
        win::GetWindowRect(HwndOf(window), &rect);
        return rect;
    }

    static win::LRESULT HitAt(std::uintptr_t window, POINT point) {
        return win::SendMessage(HwndOf(window), win::WM_NCHITTEST, 0,
                                win::MAKELPARAM(static_cast<unsigned>(point.x), static_cast<unsigned>(point.y)));
    }

    // The middle of the part of the window's caption row that the window's hit test calls `area`,
    // its frame's own answer; (-1, -1) when the row has none.
    static POINT CaptionPoint(std::uintptr_t window, win::LRESULT area) {
        const RECT outer = Outer(window);
        for (int y = outer.top; y < outer.top + 40; ++y) {
            int first = -1, last = -1;
            for (int x = outer.left; x < outer.right; ++x) {
                if (HitAt(window, POINT{x, y}) != area) continue;
                if (first < 0) first = x;
                last = x;
            }
            if (first >= 0 && last - first >= 4) return POINT{(first + last) / 2, y + 6};
        }
        return POINT{-1, -1};
    }

    // The middle of a skinned window's frame element (a caption button, the caption).
    static POINT SkinButtonPoint(std::uintptr_t window, std::int32_t element) {
        RECT screen{};
        if (!gui::GetSkinElementRect(*gui::WindowFromHandle(window), element, &screen, nullptr)) return POINT{-1, -1};
        return POINT{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
    }

    static void Drag(POINT from, POINT by) {
        MoveTo(from);
        ASSERT_TRUE(Xdotool({"mousedown", "1"}));
        MoveTo(POINT{from.x + by.x / 3, from.y + by.y / 3});
        MoveTo(POINT{from.x + by.x, from.y + by.y});
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    }
};

TEST_F(DesktopFrame, ACaptionDragMovesTheWindowAndAnEdgeDragSizesIt) {
    const std::uintptr_t window = ShownWindow(200, 150, 400, 300, "Dragged");
    const POINT caption = CaptionPoint(window, win::HTCAPTION);
    ASSERT_GE(caption.x, 0);
    Drag(caption, POINT{150, 80});
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetWindowPosX(window, 0) == 350 && cmd.GetWindowPosY(window, 0) == 230; }))
        << "the window is at " << cmd.GetWindowPosX(window, 0) << ", " << cmd.GetWindowPosY(window, 0);
    EXPECT_TRUE(SyncUntil([&] {
        const RECT shown = RealWindow("Dragged").rect;
        return shown.left == 350 && shown.top == 230;
    })) << "the screen shows it there";

    // A skinned caption moves its window too (away from the buttons the skin draws on it).
    cmd.SetWindowsCreationXP(1);
    const std::uintptr_t skinned = ShownWindow(800, 500, 300, 200, "Dragged skinned");
    cmd.SetWindowsCreationXP(0);
    const POINT title = SkinButtonPoint(skinned, gui::kElementCaption);
    const POINT minimise = SkinButtonPoint(skinned, gui::kElementMinButton);
    ASSERT_TRUE(title.x >= 0 && minimise.x > title.x);
    Drag(POINT{(Outer(skinned).left + minimise.x) / 2, minimise.y}, POINT{100, 100});
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetWindowPosX(skinned, 0) == 900 && cmd.GetWindowPosY(skinned, 0) == 600; }))
        << "the skinned window is at " << cmd.GetWindowPosX(skinned, 0) << ", " << cmd.GetWindowPosY(skinned, 0);

    const RECT outer = Outer(window);
    const POINT corner{outer.right - 2, outer.bottom - 2};
    ASSERT_EQ(HitAt(window, corner), win::HTBOTTOMRIGHT);
    Drag(corner, POINT{100, 50});
    EXPECT_TRUE(SyncUntil([&] {
        return cmd.GetWindowWidth(window, 0) == 500 && cmd.GetWindowHeight(window, 0) == 350;
    })) << "the window is "
        << cmd.GetWindowWidth(window, 0) << " x " << cmd.GetWindowHeight(window, 0);
    EXPECT_EQ(cmd.GetWindowPosX(window, 0), 350) << "the sizing keeps the top-left corner";
    const POINT left{outer.left + 1, (outer.top + outer.bottom) / 2};
    ASSERT_EQ(HitAt(window, left), win::HTLEFT);
    Drag(left, POINT{40, 0});
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetWindowPosX(window, 0) == 390 && cmd.GetWindowWidth(window, 0) == 460; }));
}

// The buttons of the window system's caption, and those a skin draws (which the window procedure
// follows itself), for the same commands.
TEST_F(DesktopFrame, TheCaptionButtonsMinimiseMaximiseRestoreAndClose) {
    for (const bool skin : {false, true}) {
        const std::string title = skin ? "Skinned" : "Plain";
        cmd.SetWindowsCreationXP(skin ? 1 : 0);
        const std::uintptr_t window = ShownWindow(300, 200, 400, 300, title);
        cmd.SetWindowsCreationXP(0);
        cmd.SetWindowCloseCallback(window, reinterpret_cast<void*>(&Closed));
        auto button = [&](win::LRESULT area, std::int32_t element) {
            return skin ? SkinButtonPoint(window, element) : CaptionPoint(window, area);
        };
        const POINT maximise = button(win::HTMAXBUTTON, gui::kElementMaxButton);
        ASSERT_GE(maximise.x, 0) << title;
        ClickAt(maximise);
        EXPECT_TRUE(SyncUntil([&] { return cmd.IsWindowMaximized(window) == 1; })) << title << ": maximised";
        EXPECT_TRUE(SyncUntil([&] { return RealWindow(title).rect.right - RealWindow(title).rect.left > 1000; }))
            << title << ": the screen shows it maximised";
        // The middle button restores it now.
        ClickAt(button(win::HTMAXBUTTON, gui::kElementRestoreButton));
        EXPECT_TRUE(SyncUntil([&] { return cmd.IsWindowRestored(window) == 1; })) << title << ": restored";
        EXPECT_TRUE(SyncUntil([&] { return RealWindow(title).rect.right - RealWindow(title).rect.left < 500; }));

        ClickAt(button(win::HTMINBUTTON, gui::kElementMinButton));
        EXPECT_TRUE(SyncUntil([&] { return cmd.IsWindowMinimized(window) == 1; })) << title << ": minimised";
        cmd.SetWindowRestored(window);
        ASSERT_TRUE(SyncUntil([&] { return cmd.IsWindowRestored(window) == 1 && Shows(title); }));

        // A press on the close button that is released elsewhere closes nothing.
        const POINT close = button(win::HTCLOSE, gui::kElementCloseButton);
        ASSERT_GE(close.x, 0) << title;
        g_closeCalls = 0;
        Drag(POINT{close.x - 3, close.y}, POINT{-120, 60});
        for (int step = 0; step < 20; ++step) Sync();
        EXPECT_EQ(g_closeCalls, 0) << title << ": released beside the button";
        ClickAt(POINT{close.x + 3, close.y});  // too far from the first press to make a double click
        EXPECT_TRUE(SyncUntil([] { return g_closeCalls == 1; })) << title << ": the close event";
        // The window goes (auto-close is on), the skinned one at the main-loop step after the click.
        EXPECT_TRUE(SyncUntil([&] { return !Shows(title); })) << title << " is gone";
        made_.clear();
    }
}

}  // namespace
}  // namespace orv::platform::desktop::test
