// The value gadgets: the progress bar's 16-bit range and position with the share of the bar it
// fills, the slider's slots, marks and hand moved by the mouse and the keys, and the spinner's
// range and value stepped by its arrows, also with an inverted range.

#include <gtest/gtest.h>

#include <vector>

#include "gui/gadgets/values/quon_progress.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/progress_bar.h"
#include "platform/win/common_controls/trackbar.h"
#include "platform/win/common_controls/up_down.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class ValueGadgets : public test::GadgetFixture {
 protected:
    std::uintptr_t Parent() { return H(Make(50, 50, 500, 300)); }
    static win::DWORD StyleOf(std::uintptr_t host) {
        return static_cast<win::DWORD>(win::GetWindowLongPtr(ControlOf(host), win::GWL_STYLE));
    }
    // The colour of a client pixel of the control, as painted on its top-level window.
    static win::COLORREF Pixel(std::uintptr_t host, int x, int y) {
        win::PumpPendingMessages();
        win::HDC dc = win::GetDC(ControlOf(host));
        const win::COLORREF colour = win::GetPixel(dc, x, y);
        win::ReleaseDC(ControlOf(host), dc);
        return colour;
    }
    // The marks placed between the ends of a slider's control.
    static std::vector<int> Marks(std::uintptr_t slider) {
        win::HWND control = ControlOf(slider);
        const auto count = static_cast<int>(win::SendMessage(control, win::TBM_GETNUMTICS, 0, 0)) - 2;
        const auto* ticks = reinterpret_cast<const win::DWORD*>(win::SendMessage(control, win::TBM_GETPTICS, 0, 0));
        std::vector<int> marks;
        for (int i = 0; i < count && ticks != nullptr; ++i) marks.push_back(static_cast<int>(ticks[i]));
        return marks;
    }
};

TEST_F(ValueGadgets, TheProgressBarKeepsSixteenBitRangeAndPosition) {
    const std::uintptr_t bar = cmd.MakeProgressWindow(200, 20, Parent(), 0);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(cmd.GetProgressBarRangeLow(bar), 0);
    EXPECT_EQ(cmd.GetProgressBarRangeHigh(bar), 100);
    EXPECT_EQ(cmd.GetProgressBarPosition(bar), 0);
    struct Case {
        std::int32_t low, high, position, readLow, readHigh, read;
    } cases[] = {
        {0, 100, 65586, 0, 100, 50},      // only the low 16 bits count
        {0, 100, 150, 0, 100, 100},       // the control keeps the position in the range
        {10, 100, -5, 10, 100, 10},       //
        {0, 70000, 4000, 0, 4464, 4000},  // 70000 loses its high bits
        {0, 60000, 40000, 0, 60000, 0},   // sent as -25536, which the control keeps at the range's start
    };
    for (const Case& c : cases) {
        cmd.SetProgressBarRange(bar, c.low, c.high);
        cmd.SetProgressBarPosition(bar, c.position);
        EXPECT_EQ(cmd.GetProgressBarRangeLow(bar), c.readLow) << c.low << ".." << c.high;
        EXPECT_EQ(cmd.GetProgressBarRangeHigh(bar), c.readHigh) << c.low << ".." << c.high;
        EXPECT_EQ(cmd.GetProgressBarPosition(bar), c.read) << c.position;
    }
    // Another gadget's host: nothing changes, everything reads 0.
    const std::uintptr_t button = cmd.MakeButtonWindow(50, 20, Parent(), 0);
    cmd.SetProgressBarPosition(button, 7);
    EXPECT_EQ(cmd.GetProgressBarPosition(button), 0);
    EXPECT_EQ(cmd.GetProgressBarRangeHigh(button), 0);
}

TEST_F(ValueGadgets, ProgressStylesAndTheShareOfTheBarFilled) {
    const std::uintptr_t parent = Parent();
    struct Case {
        std::int32_t style;
        win::DWORD expected;
    } cases[] = {
        {0, 0}, {1, win::PBS_SMOOTH}, {4, win::PBS_VERTICAL}, {5, win::PBS_SMOOTH | win::PBS_VERTICAL}, {2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(StyleOf(cmd.MakeProgressWindow(100, 20, parent, c.style)) & 0xFF, c.expected) << c.style;

    // 500 of 0..1000 fills the inner part (inside a two-pixel border) up to its middle.
    const win::COLORREF fill = win::GetSysColor(win::COLOR_HIGHLIGHT);
    const std::uintptr_t smooth = cmd.MakeProgressWindow(204, 24, parent, 1);
    cmd.SetProgressBarRange(smooth, 0, 1000);
    cmd.SetProgressBarPosition(smooth, 500);
    EXPECT_EQ(Pixel(smooth, 2, 12), fill);
    EXPECT_EQ(Pixel(smooth, 101, 12), fill);
    EXPECT_NE(Pixel(smooth, 103, 12), fill);
    EXPECT_NE(Pixel(smooth, 200, 12), fill);
    const std::uintptr_t vertical = cmd.MakeProgressWindow(24, 204, parent, 5);
    cmd.SetProgressBarRange(vertical, 0, 1000);
    cmd.SetProgressBarPosition(vertical, 500);
    EXPECT_EQ(Pixel(vertical, 12, 201), fill) << "filled from the bottom";
    EXPECT_EQ(Pixel(vertical, 12, 103), fill);
    EXPECT_NE(Pixel(vertical, 12, 100), fill);
}

TEST_F(ValueGadgets, SliderSlotsAndMarks) {
    const std::uintptr_t slider = cmd.MakeSliderWindow(300, 40, Parent(), 0);
    ASSERT_NE(slider, 0u);
    EXPECT_EQ(cmd.GetSliderSlotCount(slider), 10);
    EXPECT_EQ(cmd.GetSliderHandPosition(slider), 0);
    EXPECT_EQ(win::SendMessage(ControlOf(slider), win::TBM_GETNUMTICS, 0, 0), 2) << "the control's own end marks";

    struct Count {
        std::int32_t count, slots;
    } counts[] = {{0, 10}, {65537, 1}, {7, 7}, {10, 10}};
    for (const Count& c : counts) {
        cmd.SetSliderSlotCount(slider, c.count);
        EXPECT_EQ(cmd.GetSliderSlotCount(slider), c.slots) << c.count;
    }

    // Marks only between the first and the last slot; a kill takes out that one mark alone.
    for (std::int32_t slot : {0, 9, 3, 5}) cmd.MakeSliderTick(slider, slot);
    EXPECT_EQ(Marks(slider), (std::vector<int>{3, 5}));
    cmd.KillSliderTick(slider, 3);
    EXPECT_EQ(Marks(slider), (std::vector<int>{5}));
    cmd.KillSliderTick(slider, 5);

    // Marks that still fit survive a smaller count; a mark dropped stays dropped.
    cmd.MakeSliderTick(slider, 2);
    cmd.MakeSliderTick(slider, 7);
    cmd.SetSliderSlotCount(slider, 5);
    EXPECT_EQ(Marks(slider), (std::vector<int>{2}));
    cmd.SetSliderSlotCount(slider, 10);
    EXPECT_EQ(Marks(slider), (std::vector<int>{2}));

    cmd.SetAllSliderTicks(slider, 1);
    EXPECT_EQ(Marks(slider), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    cmd.SetAllSliderTicks(slider, 256);  // the low byte is 0: off
    EXPECT_TRUE(Marks(slider).empty());
    cmd.SetSliderSlotCount(slider, 6);
    EXPECT_TRUE(Marks(slider).empty()) << "the gadget's own record was cleared too";

    // The hand stays on a slot.
    struct Hand {
        std::int32_t set, read;
    } hands[] = {{3, 3}, {15, 5}, {65536 + 2, 2}};
    for (const Hand& h : hands) {
        cmd.SetSliderHandPosition(slider, h.set);
        EXPECT_EQ(cmd.GetSliderHandPosition(slider), h.read) << h.set;
    }
}

TEST_F(ValueGadgets, TheSliderHandFollowsDragsChannelClicksAndKeys) {
    const std::uintptr_t parent = Parent();
    const std::uintptr_t slider = cmd.MakeSliderWindow(300, 40, parent, 0);
    cmd.SetWindowHasFrame(slider, 0);
    cmd.SetSliderSlotCount(slider, 101);
    win::RECT thumb{};
    win::SendMessage(ControlOf(slider), win::TBM_GETTHUMBRECT, 0, reinterpret_cast<win::LPARAM>(&thumb));
    // A press on the channel right of the hand moves it a page (a fifth of the range) that way.
    ClickAt(ControlOf(slider), 200, 12);
    EXPECT_EQ(cmd.GetSliderHandPosition(slider), 20);
    // The keys move it a line.
    Key(0x4D, true);  // Right
    EXPECT_EQ(cmd.GetSliderHandPosition(slider), 21);
    Key(0x4B, true);  // Left
    Key(0x4B, true);
    EXPECT_EQ(cmd.GetSliderHandPosition(slider), 19);
    // The hand dragged past the end stops on the last slot.
    win::SendMessage(ControlOf(slider), win::TBM_GETTHUMBRECT, 0, reinterpret_cast<win::LPARAM>(&thumb));
    win::POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    win::ClientToScreen(ControlOf(slider), &grab);
    Move(grab.x, grab.y);
    Left(true);
    Move(grab.x + 1000, grab.y);
    Left(false);
    EXPECT_EQ(cmd.GetSliderHandPosition(slider), 100);
}

TEST_F(ValueGadgets, TheSliderRectangleIsTheHandsInTheParent) {
    CQuonWnd* parent = Make(50, 50, 500, 300);
    gui::WindowCreationRecord record{};
    record.x = 10;
    record.y = 20;
    record.width = 200;
    record.height = 40;
    record.parent = H(parent);
    record.visible = 1;
    const std::uintptr_t slider = cmd.MakeSliderWindowEx(&record);
    ASSERT_NE(slider, 0u);
    win::RECT thumb{};
    win::SendMessage(ControlOf(slider), win::TBM_GETTHUMBRECT, 0, reinterpret_cast<win::LPARAM>(&thumb));
    win::POINT origin{0, 0};  // the host's client origin in the parent's client area
    win::MapWindowPoints(ControlOf(slider), Hwnd(parent), &origin, 1);
    std::int32_t rect[4] = {};
    cmd.GetSliderRect(slider, rect, 1);
    EXPECT_GE(rect[0], 10);
    EXPECT_EQ(rect[0], thumb.left + origin.x);
    EXPECT_EQ(rect[1], thumb.top + origin.y);
    EXPECT_EQ(rect[2] - rect[0], thumb.right - thumb.left);
    const win::POINT screen = ClientToScreenPoint(parent, 0, 0);
    std::int32_t onScreen[4] = {};
    cmd.GetSliderRect(slider, onScreen, 0);
    EXPECT_EQ(onScreen[0], rect[0] + screen.x);
    EXPECT_EQ(onScreen[3], rect[3] + screen.y);
    cmd.GetSliderRect(slider, nullptr, 1);  // nothing to write
}

TEST_F(ValueGadgets, SpinnerRangesAndTheArrowsThatStepThem) {
    const std::uintptr_t parent = Parent();
    const std::uintptr_t spinner = cmd.MakeSpinnerWindow(40, 40, parent, 1);
    ASSERT_NE(spinner, 0u);
    cmd.SetWindowHasFrame(spinner, 0);
    EXPECT_EQ(cmd.GetSpinnerRangeLow(spinner), 0);
    EXPECT_EQ(cmd.GetSpinnerRangeHigh(spinner), 100);
    EXPECT_EQ(cmd.GetSpinnerValue(spinner), 0);
    EXPECT_EQ(StyleOf(spinner) & win::UDS_HORZ, 0u) << "style 1: up and down arrows";
    const std::uintptr_t sideways = cmd.MakeSpinnerWindow(40, 20, parent, 0);
    EXPECT_NE(StyleOf(sideways) & win::UDS_HORZ, 0u);
    cmd.KillWindow(sideways);  // it would lie over the first one

    struct Case {
        std::int32_t low, high, value;
        bool up;  // the arrow clicked: up (top half) or down
        std::int32_t readLow, readHigh, before, after;
    } cases[] = {
        {0, 100, 5, true, 0, 100, 5, 6},
        {0, 100, 5, false, 0, 100, 5, 4},
        {0, 100, 100, true, 0, 100, 100, 100},  // never past the upper limit
        {10, -10, 0, true, 10, -10, 0, -1},     // an inverted range: up lowers the value
        {10, -10, -10, true, 10, -10, -10, -10},
        {0, 70000, 65535, false, 0, 4464, 0, 0},  // 70000 - 65536; 65535 is -1, kept in 0..4464
        {-5, 5, 65535, true, -5, 5, -1, 0},       // 65535 reads -1 where the range allows it
    };
    for (const Case& c : cases) {
        cmd.SetSpinnerRange(spinner, c.low, c.high);
        cmd.SetSpinnerValue(spinner, c.value);
        EXPECT_EQ(cmd.GetSpinnerRangeLow(spinner), c.readLow) << c.low << ".." << c.high;
        EXPECT_EQ(cmd.GetSpinnerRangeHigh(spinner), c.readHigh) << c.low << ".." << c.high;
        EXPECT_EQ(cmd.GetSpinnerValue(spinner), c.before) << c.value;
        ClickAt(ControlOf(spinner), 20, c.up ? 5 : 35);
        EXPECT_EQ(cmd.GetSpinnerValue(spinner), c.after) << c.low << ".." << c.high << " from " << c.value;
    }
    cmd.SetSpinnerActive(spinner, 0);
    EXPECT_EQ(cmd.GetSpinnerActive(spinner), 0);
    cmd.SetSpinnerActive(spinner, 1);
    EXPECT_EQ(cmd.GetSpinnerActive(spinner), 1);
}

}  // namespace
}  // namespace orv::gui
