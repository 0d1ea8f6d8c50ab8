// The tab gadget: tabs made and killed by index with their counts, texts read back within the
// buffer the command offers, the selection after kill-all and after a click, and the vertical style.

#include <gtest/gtest.h>

#include <string>

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/tab_control.h"
#include "platform/win/messages/message_queue.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Works a tab control through the program's own commands and checks the outcome by reading back,
// either by command or by a message sent straight to the control behind the gadget. Each test
// makes a parent window and a tab gadget with MakeTabs, then adds tabs by index. The selection is
// changed both by command and by a mouse click placed from the rectangle that the control reports.
class TabGadget : public test::GadgetFixture {
 protected:
    // The gadget is 300 by 120 inside a larger parent. The click test relies on this size: its
    // point (150, 100) has to fall inside the control yet below the tabs.
    std::uintptr_t MakeTabs(std::int32_t style = 0) {
        const std::uintptr_t tab = cmd.MakeTabWindow(300, 120, H(Make(50, 50, 500, 300)), style);
        cmd.SetWindowHasFrame(tab, 0);
        return tab;
    }
    std::string TabText(std::uintptr_t tab, std::int32_t index) {
        // Starting from a non-null value lets the cases that expect "<null>" prove that the
        // command really wrote null.
        char* text = reinterpret_cast<char*>(1);  // overwritten by the command
        cmd.GetTabItemText(&text, tab, index);
        return Text(text);
    }
};

TEST_F(TabGadget, TabsByIndexWithTheirCountsAndTexts) {
    const std::uintptr_t tab = MakeTabs();
    ASSERT_NE(tab, 0u);
    EXPECT_EQ(cmd.GetNumberOfTabItems(tab), 0);
    EXPECT_EQ(cmd.GetSelectedTabItem(tab), -1);
    EXPECT_EQ(cmd.MakeTabItem(tab, 0, "one"), 0);
    EXPECT_EQ(cmd.MakeTabItem(tab, 5, "two"), 1) << "an index past the end appends";
    EXPECT_EQ(cmd.MakeTabItem(tab, 0, "zero"), 0);
    EXPECT_EQ(cmd.GetNumberOfTabItems(tab), 3);
    EXPECT_EQ(TabText(tab, 0), "zero");
    EXPECT_EQ(TabText(tab, 1), "one");
    // A negative index is refused. The count of 2 after the next kill shows that it added nothing
    // to the three tabs.
    EXPECT_EQ(cmd.MakeTabItem(tab, -1, "none"), -1);
    // The order is zero, one, two here, so killing index 1 removes "one" and "two" moves down from
    // index 2 to 1.
    cmd.KillTabItem(tab, 1);
    EXPECT_EQ(cmd.GetNumberOfTabItems(tab), 2);
    EXPECT_EQ(TabText(tab, 1), "two");
    cmd.KillTabItem(tab, 7);  // no such tab
    EXPECT_EQ(cmd.GetNumberOfTabItems(tab), 2);

    const std::string longText(300, 'x');
    // A text of 300 characters reads back as its first 254, and an empty text comes back as null,
    // not as an empty string.
    struct Case {
        std::string text, read;
    } cases[] = {{"renamed", "renamed"}, {longText, std::string(254, 'x')}, {"", "<null>"}};
    for (const Case& c : cases) {
        cmd.SetTabItemText(tab, 0, c.text.c_str());
        EXPECT_EQ(TabText(tab, 0), c.read) << c.text.size() << " characters";
    }
    EXPECT_EQ(TabText(tab, 9), "<null>") << "no such tab";

    cmd.SetSelectedTabItem(tab, 1);
    EXPECT_EQ(cmd.GetSelectedTabItem(tab), 1);
    cmd.SetSelectedTabItem(tab, 4);
    EXPECT_EQ(cmd.GetSelectedTabItem(tab), 1) << "an index with no tab selects nothing";
    cmd.KillAllTabItems(tab);
    EXPECT_EQ(cmd.GetNumberOfTabItems(tab), 0);
    EXPECT_EQ(cmd.GetSelectedTabItem(tab), -1);

    // Another gadget's host: nothing changes, 0 or no text.
    const std::uintptr_t button = cmd.MakeButtonWindow(50, 20, 0, 0);
    // The result for a host of another kind is 0, not the -1 that a bad index gets on a tab
    // gadget.
    EXPECT_EQ(cmd.MakeTabItem(button, 0, "x"), 0);
    EXPECT_EQ(cmd.GetNumberOfTabItems(button), 0);
    char* untouched = nullptr;
    cmd.GetTabItemText(&untouched, button, 0);
    EXPECT_EQ(untouched, nullptr);
    cmd.KillWindow(button);
}

TEST_F(TabGadget, AClickSelectsTheTabUnderIt) {
    const std::uintptr_t tab = MakeTabs();
    // Index 9 is past the end each time, so the tabs are appended in the order listed and "third"
    // gets index 2.
    for (const char* text : {"first", "second", "third"}) cmd.MakeTabItem(tab, 9, text);
    EXPECT_EQ(cmd.GetSelectedTabItem(tab), 0) << "the first tab placed is selected";
    win::RECT rect{};
    ASSERT_TRUE(win::SendMessage(ControlOf(tab), win::TCM_GETITEMRECT, 2, reinterpret_cast<win::LPARAM>(&rect)));
    ClickAt(ControlOf(tab), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    EXPECT_EQ(cmd.GetSelectedTabItem(tab), 2);
    ClickAt(ControlOf(tab), 150, 100);  // the panel below the tabs
    EXPECT_EQ(cmd.GetSelectedTabItem(tab), 2);
}

TEST_F(TabGadget, StyleBitZeroMakesVerticalTabsAndTheHeightIsTheTabsThickness) {
    // The other bit must not matter: 0 and 2 give horizontal tabs, 1 and 3 vertical ones.
    for (std::int32_t style : {0, 1, 2, 3}) {
        const std::uintptr_t tab = MakeTabs(style);
        const auto controlStyle = static_cast<win::DWORD>(win::GetWindowLongPtr(ControlOf(tab), win::GWL_STYLE));
        EXPECT_EQ((controlStyle & win::TCS_VERTICAL) != 0, (style & 1) != 0) << style;
    }
    const std::uintptr_t tab = MakeTabs(1);
    cmd.MakeTabItem(tab, 0, "vertical");
    cmd.SetHeightOfTabItems(tab, 30);
    win::RECT rect{};
    win::SendMessage(ControlOf(tab), win::TCM_GETITEMRECT, 0, reinterpret_cast<win::LPARAM>(&rect));
    EXPECT_EQ(rect.right - rect.left, 30) << "a vertical tab is as wide as the tab height";
    EXPECT_GT(rect.bottom - rect.top, 30);
    cmd.SetTabActive(tab, 0);
    EXPECT_EQ(cmd.GetTabActive(tab), 0);
}

}  // namespace
}  // namespace orv::gui
