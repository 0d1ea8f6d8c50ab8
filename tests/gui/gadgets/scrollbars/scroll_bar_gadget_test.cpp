// The scroll bar gadget: the stored range and position, the page arithmetic of the user's clicks
// with the callbacks they raise, a disabled bar that keeps its values, and the thumb dragged over a
// range with negative positions.

#include <gtest/gtest.h>

#include "gui/gadgets/scrollbars/quon_scroll_bar.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_text.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class ScrollBarGadget : public test::GadgetFixture {
 protected:
    // A horizontal bar 400 pixels long in a visible window.
    std::uintptr_t MakeBar() {
        const std::uintptr_t parent = H(Make(50, 50, 500, 200));
        const std::uintptr_t bar = cmd.MakeScrollBarWindow(400, 20, parent, 0);
        cmd.SetWindowHasFrame(bar, 0);
        return bar;
    }
    // A press and release on the track just inside the first (page up) or last (page down) arrow.
    static void Page(std::uintptr_t bar, bool down) {
        win::RECT client{};
        win::GetClientRect(ControlOf(bar), &client);
        const int arrow = win::GetSystemMetrics(win::SM_CXHSCROLL);
        ClickAt(ControlOf(bar), down ? client.right - arrow - 2 : arrow + 1, client.bottom / 2);
    }
    static int ControlPos(std::uintptr_t bar) { return win::GetScrollPos(ControlOf(bar), win::SB_CTL); }
};

TEST_F(ScrollBarGadget, TheValueStaysInsideTheStoredRange) {
    const std::uintptr_t bar = MakeBar();
    EXPECT_EQ(cmd.GetScrollBarRangeLow(bar), 0);
    EXPECT_EQ(cmd.GetScrollBarRangeHigh(bar), 0);
    struct Case {
        std::int32_t low, high, value, expected;
    } cases[] = {{0, 0, 5, 0}, {0, 100, 150, 100}, {0, 100, -3, 0}, {0, 100, 42, 42}, {10, 5, 7, 5}, {10, 5, -9, 5}};
    // Read while live (the control's position) and while disabled (the stored one). A range whose
    // minimum is above its maximum stores the maximum, which the control limits to its minimum.
    for (bool live : {true, false}) {
        cmd.SetScrollBarEnable(bar, live ? 1 : 0);
        for (const Case& c : cases) {
            cmd.SetScrollBarRange(bar, c.low, c.high);
            cmd.SetScrollBarValue(bar, c.value);
            const std::int32_t expected = live && c.low > c.high ? c.low : c.expected;
            EXPECT_EQ(cmd.GetScrollBarValue(bar), expected)
                << c.low << ".." << c.high << " " << c.value << " live " << live;
        }
    }
}

TEST_F(ScrollBarGadget, PageClicksMoveATenthAndCallBackForTheActionAndItsEnd) {
    const std::uintptr_t bar = MakeBar();
    cmd.SetScrollBarCallback(bar, RecordCallback());
    struct Case {
        std::int32_t low, high, start;
        bool down;
        std::int32_t expected;
    } cases[] = {{0, 100, 50, true, 55},      {0, 100, 55, false, 50},    {0, 100, 95, true, 96},
                 {0, 100, 3, false, 2},       {20, 100, 25, false, 24},   {20, 100, 60, false, 56},
                 {100, 200, 105, false, 104}, {100, 200, 150, false, 145}};
    for (const Case& c : cases) {
        cmd.SetScrollBarRange(bar, c.low, c.high);
        cmd.SetScrollBarValue(bar, c.start);
        Calls().clear();
        Page(bar, c.down);
        EXPECT_EQ(cmd.GetScrollBarValue(bar), c.expected) << c.low << ".." << c.high << " from " << c.start;
        EXPECT_EQ(Calls(), (std::vector<std::uintptr_t>{bar, bar})) << "the action and the end of scrolling";
    }
}

TEST_F(ScrollBarGadget, ADisabledBarKeepsItsValuesUntilEnabled) {
    const std::uintptr_t bar = MakeBar();
    cmd.SetScrollBarCallback(bar, RecordCallback());
    cmd.SetScrollBarRange(bar, 0, 100);
    cmd.SetScrollBarValue(bar, 60);
    cmd.SetScrollBarEnable(bar, 0);
    EXPECT_EQ(cmd.GetScrollBarValue(bar), 60);
    cmd.SetScrollBarValue(bar, 30);
    EXPECT_EQ(cmd.GetScrollBarValue(bar), 30);
    int min = -1, max = -1;
    win::GetScrollRange(ControlOf(bar), win::SB_CTL, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(ControlPos(bar), 0);
    Page(bar, true);
    EXPECT_TRUE(Calls().empty()) << "a disabled bar sends nothing";
    cmd.SetScrollBarEnable(bar, 1);
    win::GetScrollRange(ControlOf(bar), win::SB_CTL, &min, &max);
    EXPECT_EQ(max, 100);
    EXPECT_EQ(ControlPos(bar), 30);
    EXPECT_EQ(cmd.GetScrollBarValue(bar), 30);
}

TEST_F(ScrollBarGadget, TheThumbReachesNegativePositions) {
    const std::uintptr_t bar = MakeBar();
    cmd.SetScrollBarRange(bar, -100, 100);
    cmd.SetScrollBarValue(bar, 0);
    win::RECT rect{};
    win::GetWindowRect(ControlOf(bar), &rect);
    const int middle = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    struct Case {
        int to;
        std::int32_t expected;
    } cases[] = {{rect.left - 50, -100}, {rect.right + 50, 100}, {middle, 0}};
    int from = middle;
    for (const Case& c : cases) {
        Move(from, y);
        Left(true);
        Move(c.to, y);
        EXPECT_EQ(cmd.GetScrollBarValue(bar), c.expected) << "while dragging";
        Left(false);
        EXPECT_EQ(cmd.GetScrollBarValue(bar), c.expected) << "after the release";
        // The thumb now sits where the position puts it.
        win::SCROLLINFO info{sizeof(win::SCROLLINFO), win::SIF_ALL, 0, 0, 0, 0, 0};
        win::GetScrollInfo(ControlOf(bar), win::SB_CTL, &info);
        const int arrow = win::GetSystemMetrics(win::SM_CXHSCROLL);
        const int thumb = win::GetSystemMetrics(win::SM_CXHTHUMB);
        const int room = (rect.right - rect.left) - 2 * arrow - thumb;
        from = rect.left + arrow + room * (info.nPos + 100) / 200 + thumb / 2;
    }
}

}  // namespace
}  // namespace orv::gui
