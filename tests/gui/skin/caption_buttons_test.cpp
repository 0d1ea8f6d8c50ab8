// The caption buttons of skinned windows under the mouse: hot, pressed, left and entered again,
// released over or away from the button; one press at a time; the hover marks; and the close that
// waits for the next main-loop step.
#include "gui/skin/caption_buttons.h"

#include <gtest/gtest.h>

#include "gui/skin/caption_state.h"
#include "gui/skin/skin_geometry.h"
#include "gui/skin/skin_settings.h"
#include "gui/windows/core/gui_cells.h"
#include "gui/windows/look/window_skin_switch.h"
#include "host/app/loop/main_loop.h"
#include "platform/win/input/cursor.h"
#include "platform/win/placement/window_placement.h"
#include "tests/gui/skin/skin_fixture.h"

namespace orv::gui {
namespace {

constexpr win::COLORREF kNormal = win::RGB(255, 0, 0);
constexpr win::COLORREF kHot = win::RGB(0, 255, 0);
constexpr win::COLORREF kPressed = win::RGB(0, 0, 255);
constexpr win::COLORREF kInactive = win::RGB(255, 255, 0);

class CaptionButtons : public SkinTest {
 protected:
    // A skinned window whose button has one colour per row, so that a pixel tells the row.
    CQuonWnd* MakeWithRows(int x, int y, int column) {
        // MakeSkinned also brings the window to the foreground, so the pixel tests expect kNormal
        // for an idle button here and not kInactive.
        CQuonWnd* window = MakeSkinned(x, y, 240, 140);
        SetCapButtImg(*window, column, Image(12, 10, kNormal), kRowNormal);
        SetCapButtImg(*window, column, Image(12, 10, kInactive), kRowInactive);
        SetCapButtImg(*window, column, Image(12, 10, kHot), kRowHot);
        SetCapButtImg(*window, column, Image(12, 10, kPressed), kRowPressed);
        Flush(*window);
        return window;
    }
    // The colour at the top-left corner of the button as the window shows it now.
    win::COLORREF Shown(const CQuonWnd& window, std::int32_t element) {
        // Mouse handling may leave messages and paints waiting, so they are run first; otherwise
        // the pixel could still come from the frame before the change.
        Flush(window);
        win::RECT r{};
        // The fourth argument receives the rectangle in the window's own coordinates, which is
        // what WindowPixel takes; Centre asks for the third, in screen coordinates, because it
        // feeds the mouse.
        GetSkinElementRect(window, element, nullptr, &r);
        return WindowPixel(window, r.left + 1, r.top + 1);
    }
    void MoveTo(win::POINT p) { Move(p.x, p.y); }
};

TEST_F(CaptionButtons, PressLeaveReenterAndReleaseRunTheButton) {
    CQuonWnd* window = MakeWithRows(60, 60, kMaxButton);
    const win::POINT over = Centre(*window, kElementMaxButton);
    // Eighty pixels to the left leaves the button but keeps the same height, so only the button is
    // left and the cursor stays inside the 240 pixel wide window.
    const win::POINT away{over.x - 80, over.y};  // still on the caption

    MoveTo(over);
    EXPECT_EQ(Shown(*window, kElementMaxButton), kHot);
    EXPECT_TRUE(window->captionState & kMaxHot);
    Left(true);
    // A press is held in two places that must agree: the window noted in captionCapture and the
    // system mouse capture. The release below has to clear both.
    EXPECT_EQ(Gui().captionCapture, window);
    EXPECT_EQ(win::GetCapture(), window->GetSafeHwnd());
    EXPECT_EQ(Shown(*window, kElementMaxButton), kPressed);

    MoveTo(away);
    // Leaving drops the hot mark but not the press, which is why coming back shows the pressed row
    // and not the hot one.
    EXPECT_FALSE(window->captionState & kMaxHot);
    EXPECT_EQ(Shown(*window, kElementMaxButton), kNormal) << "left while held: drawn unpressed";
    MoveTo(over);
    EXPECT_EQ(Shown(*window, kElementMaxButton), kPressed) << "entered again: pressed again";
    // Checked before the release, so that a press or a second entry that already maximised the
    // window would be caught here.
    EXPECT_FALSE(win::IsZoomed(window->GetSafeHwnd()));

    Left(false);
    EXPECT_EQ(Gui().captionCapture, nullptr);
    EXPECT_EQ(win::GetCapture(), nullptr);
    // Both bits are tested in one mask, so the check fails if either one outlives the release.
    EXPECT_FALSE(window->captionState & (kMaxPressed | kMaxHot));
    EXPECT_TRUE(win::IsZoomed(window->GetSafeHwnd())) << "released over the button: maximised";
}

TEST_F(CaptionButtons, ReleasedAwayFromTheButtonNothingHappens) {
    CQuonWnd* window = MakeWithRows(60, 60, kMinButton);
    const win::POINT over = Centre(*window, kElementMinButton);
    MoveTo(over);
    Left(true);
    // The cursor is moved off before the button is let go, so the release has no button under it.
    // The press must still end fully: no capture, no pressed or hot bit, and the normal row on
    // screen.
    MoveTo(win::POINT{over.x - 80, over.y});
    Left(false);
    EXPECT_FALSE(win::IsIconic(window->GetSafeHwnd()));
    EXPECT_EQ(window->captionState & (kMinPressed | kMinHot), 0);
    EXPECT_EQ(Shown(*window, kElementMinButton), kNormal);
    EXPECT_EQ(Gui().captionCapture, nullptr);
}

TEST_F(CaptionButtons, ADisabledButtonTakesNoPress) {
    CQuonWnd* window = MakeWithRows(60, 60, kMaxButton);
    // The mask names the system menu and minimise buttons only, so the maximise button is the one
    // that is switched off.
    SetWindowHasSysButtons(*window, kSysMenuButton | kMinimizeButton);
    Flush(*window);
    MoveTo(Centre(*window, kElementMaxButton));
    Left(true);
    EXPECT_EQ(Gui().captionCapture, nullptr);
    EXPECT_FALSE(window->captionState & kMaxPressed);
    // With no press recorded, the release has nothing to finish and the window must keep its size.
    Left(false);
    EXPECT_FALSE(win::IsZoomed(window->GetSafeHwnd()));
}

TEST_F(CaptionButtons, OnlyOnePressAtATimeAndNoHoverChangesMeanwhile) {
    // Each window is 240 wide, so the first spans x 20 to 260 and the second starts at 400. They
    // don't overlap, and each close button can be reached by itself.
    CQuonWnd* first = MakeWithRows(20, 20, kCloseButton);
    CQuonWnd* second = MakeWithRows(400, 20, kCloseButton);
    MoveTo(Centre(*first, kElementCloseButton));
    Left(true);
    ASSERT_EQ(Gui().captionCapture, first);

    // The cursor reaches the second window's close button while the press is held; a press
    // reported there starts nothing.
    win::SetCursorPos(Centre(*second, kElementCloseButton).x, Centre(*second, kElementCloseButton).y);
    // SetCursorPos alone delivers no mouse message to the windows, so the tracker is called by
    // hand, first for the move and then for the press.
    TrackCaptionButtons(kTrackMove);
    TrackCaptionButtons(kTrackPress);
    EXPECT_EQ(Gui().captionCapture, first);
    EXPECT_EQ(second->captionState & (kClosePressed | kCloseHot), 0);
    EXPECT_FALSE(second->moreFlags & kWindowSkinHover) << "no hover tracking during a press";
    EXPECT_TRUE(first->moreFlags & kWindowSkinHover);

    // The release happens over the second window's close button. That ends the first window's
    // press without a close, and only then do the hover marks move on to the window under the
    // cursor.
    Left(false);
    EXPECT_EQ(GetPendingCloseWindow(), nullptr) << "released away from the first window's button";
    EXPECT_TRUE(second->moreFlags & kWindowSkinHover);
    EXPECT_FALSE(first->moreFlags & kWindowSkinHover);
}

TEST_F(CaptionButtons, HoverFollowsTheChainOfWindowsUnderTheCursor) {
    CQuonWnd* parent = MakeSkinned(40, 40, 300, 200);
    // The child covers 20 to 120 by 20 to 100 of the parent, so the point 10, 10 in the child lies
    // in both windows, while 200, 150 in the parent lies outside the child.
    CQuonWnd* child = Make(20, 20, 100, 80, parent);
    MoveTo(ClientToScreenPoint(child, 10, 10));
    EXPECT_TRUE(parent->moreFlags & kWindowSkinHover);
    EXPECT_TRUE(child->moreFlags & kWindowSkinHover);
    MoveTo(ClientToScreenPoint(parent, 200, 150));
    EXPECT_TRUE(parent->moreFlags & kWindowSkinHover);
    EXPECT_FALSE(child->moreFlags & kWindowSkinHover);
    MoveTo(ClientToScreenPoint(child, 10, 10));
    Move(1900, 1000);  // the desktop: no window hears of it, the main-loop step does
    host::RunMainLoopStep(false, false, false);
    EXPECT_FALSE(parent->moreFlags & kWindowSkinHover);
    EXPECT_FALSE(child->moreFlags & kWindowSkinHover);
}

TEST_F(CaptionButtons, ACloseClickKillsTheWindowAtTheNextMainLoopStep) {
    CQuonWnd* window = MakeWithRows(60, 60, kCloseButton);
    // The handle is kept because the window pointer must not be used once the window has been
    // killed; looking the handle up tells whether it still exists.
    const std::uintptr_t handle = window->Handle();
    MoveTo(Centre(*window, kElementCloseButton));
    Left(true);
    Left(false);
    ASSERT_NE(WindowFromHandle(handle), nullptr) << "the click does not destroy the window";
    // The release only records the window as waiting to be closed, so code that is still running
    // for the click can go on using it.
    EXPECT_EQ(GetPendingCloseWindow(), window);
    host::RunMainLoopStep(false, false, false);
    EXPECT_EQ(WindowFromHandle(handle), nullptr);
    EXPECT_EQ(GetPendingCloseWindow(), nullptr);
}

TEST_F(CaptionButtons, TheMainLoopStepTracksOnlyWhenTheCursorMoved) {
    CQuonWnd* window = MakeSkinned(40, 40, 200, 120);
    // The window spans 40 to 240 by 40 to 160, so 100, 100 is over it. The hover mark stays clear
    // until the loop step compares positions and runs the tracker, which also stores the new
    // position.
    win::SetCursorPos(100, 100);  // no message runs
    EXPECT_FALSE(window->moreFlags & kWindowSkinHover);
    host::RunMainLoopStep(false, false, false);
    EXPECT_TRUE(window->moreFlags & kWindowSkinHover);
    EXPECT_EQ(GetCaptionTrackMouseX(), 100);
    EXPECT_EQ(GetCaptionTrackMouseY(), 100);
}

}  // namespace
}  // namespace orv::gui
