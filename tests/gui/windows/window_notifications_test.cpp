// What windows do with what their controls, menus and dialogs report: commands and notifications
// handed to the menus and gadgets, owner-drawn items, a scroll-bar host moving its control as the
// user's clicks ask, and the find and replace box's message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/procedure/notifications.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/find_replace.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;
using GadgetEvent = gui::GadgetEvent;
using Notice = test::EngineRecorder::Notice;

// Sends messages to a runtime window and checks what a recorder collects: gadget notices, menu
// items run, items drawn or measured, and find reports. The objects behind the IDs and the hosted
// control are the addresses of two plain ints, good only for comparing. The ID table must exist
// before a test allocates an ID and is freed after the base teardown. Each test makes its recorder
// before it sends anything, and the looping tests clear its lists so that every case is judged
// alone.
class WindowNotifications : public test::WindowFixture {
 protected:
    void SetUp() override {
        WindowFixture::SetUp();
        InitGuiIdTable();
        window = Make(100, 100, 300, 250);
    }
    // The window's fields may still name the two ints, so they are cleared before the base
    // teardown runs; otherwise an int could be taken for a real control or find box. The ID table
    // goes last.
    void TearDown() override {
        window->hostedControl = nullptr;
        window->gadgetKind = GadgetKind::None;
        window->findReplace = nullptr;
        WindowFixture::TearDown();
        FreeGuiIdTable();
    }
    // A GUI ID whose entry is of that kind and names that object.
    static std::int32_t Id(GuiIdKind kind, void* object) {
        // The ID is allocated first, since its entry can be looked up only then. The caller may
        // free it with FreeGuiId; IDs that are kept last until the table is freed in TearDown.
        const std::int32_t id = AllocateGuiId();
        LookupGuiId(id)->kind = kind;
        LookupGuiId(id)->object = object;
        return id;
    }
    win::LRESULT Send(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
        // SendMessage returns after the window procedure has dealt with the message, so the
        // recorder can be read at once.
        return win::SendMessage(Hwnd(window), message, wParam, lParam);
    }

    CQuonWnd* window = nullptr;
    int gadget = 0;  // the address the entries and the hosted control name
    int other = 0;
};

// The entry's kind and the notification code together decide what happens. A menu item or an edit
// is reported by the entry's own object, while a button, drop box or list box is reported by the
// control the window hosts. Using gadget for one and other for the other shows which source was
// used.
TEST_F(WindowNotifications, CommandsReachTheMenuItemOrGadgetTheirIdNames) {
    test::EngineRecorder engine;
    struct Case {
        const char* what;
        GuiIdKind kind;
        win::WORD code;
        bool hosted;                  // the window hosts a control
        std::vector<Notice> notices;  // what the gadgets are told
        bool menuItem;                // the menu item is run
    } cases[] = {
        {"a menu item's choice", GuiIdKind::MenuItem, 0, false, {}, true},
        {"an edit's change",
         GuiIdKind::Edit,
         win::EN_CHANGE,
         false,
         {{nullptr, GadgetEvent::EditChanged, &gadget}},
         false},
        {"an edit's other notice", GuiIdKind::Edit, 0x100, false, {}, false},
        {"a button's click",
         GuiIdKind::Button,
         win::BN_CLICKED,
         true,
         {{nullptr, GadgetEvent::ButtonClicked, &other}},
         false},
        {"a click of a button no window hosts", GuiIdKind::Button, win::BN_CLICKED, false, {}, false},
        {"a drop box's selection",
         GuiIdKind::DropBox,
         win::CBN_SELCHANGE,
         true,
         {{nullptr, GadgetEvent::SelectionChanged, &other}},
         false},
        {"a list box's selection",
         GuiIdKind::ListBox,
         win::LBN_SELCHANGE,
         true,
         {{nullptr, GadgetEvent::SelectionChanged, &other}},
         false},
        {"a list box's double click", GuiIdKind::ListBox, 2, true, {}, false},
        {"a slider's notice", GuiIdKind::Slider, 0, true, {}, false},
    };
    for (Case& c : cases) {
        // The recorder lives through the whole test, so what the previous case left must go before
        // the next message.
        engine.notices.clear();
        engine.menuItems.clear();
        window->hostedControl = c.hosted ? &other : nullptr;
        const std::int32_t id = Id(c.kind, &gadget);
        // WM_COMMAND carries the ID in the low word and the notification code in the high word, so
        // an ID has to fit in 16 bits.
        Send(win::WM_COMMAND, win::MAKEWPARAM(static_cast<unsigned>(id), c.code), 0);
        // The table leaves the window null and it is filled in here, since every expected notice
        // comes from the same window.
        for (Notice& n : c.notices) n.window = window;
        EXPECT_EQ(engine.notices, c.notices) << c.what;
        EXPECT_EQ(engine.menuItems, c.menuItem ? std::vector<void*>{&gadget} : std::vector<void*>{}) << c.what;
        FreeGuiId(id);
    }
    // The number has no entry and must be ignored. The lists are not cleared before this check,
    // which relies on the slider case, the last in the table, recording nothing.
    Send(win::WM_COMMAND, 30000, 0);
    EXPECT_TRUE(engine.notices.empty() && engine.menuItems.empty()) << "an ID outside the table";
}

// The message's result matters as well as the notice. For the tree, Return and a double click both
// answer 1, but only Return is reported to the gadget; a plain click answers 0 and is not
// reported.
TEST_F(WindowNotifications, AToolBarClickOnAnItemAndATreesReturnReachTheirGadgets) {
    test::EngineRecorder engine;
    // The two IDs name different objects, so a notice sent to the wrong gadget would not match.
    const std::int32_t toolBar = Id(GuiIdKind::ToolBar, &gadget);
    const std::int32_t tree = Id(GuiIdKind::Tree, &other);
    struct Case {
        const char* what;
        std::int32_t id;
        win::UINT code;
        std::intptr_t item;
        win::LRESULT result;
        std::vector<Notice> notices;
    } cases[] = {
        {"a click on a tool bar item",
         toolBar,
         win::NM_CLICK,
         3,
         0,
         {{window, GadgetEvent::ToolBarClicked, &gadget, 3}}},
        {"a click beside the tool bar's items", toolBar, win::NM_CLICK, -1, 0, {}},
        {"Return in the tree", tree, win::NM_RETURN, 0, 1, {{window, GadgetEvent::TreeReturn, &other}}},
        {"a double click in the tree, swallowed", tree, win::NM_DBLCLK, 0, 1, {}},
        {"a click in the tree", tree, win::NM_CLICK, 0, 0, {}},
        {"an ID outside the table", 30000, win::NM_RETURN, 0, 0, {}},
    };
    for (const Case& c : cases) {
        engine.notices.clear();
        // An NMMOUSE begins with the common notification header, so one record serves the tree's
        // codes too, where only the header counts.
        win::NMMOUSE notice{};
        notice.hdr.idFrom = static_cast<win::UINT_PTR>(c.id);
        notice.hdr.code = c.code;
        // The item travels in an unsigned field. The -1 of a click beside the items becomes all
        // ones there and must be read as no item, while 3 comes back as the last value of the
        // notice.
        notice.dwItemSpec = static_cast<win::ULONG_PTR>(c.item);
        EXPECT_EQ(Send(win::WM_NOTIFY, static_cast<win::WPARAM>(c.id), reinterpret_cast<win::LPARAM>(&notice)),
                  c.result)
            << c.what;
        EXPECT_EQ(engine.notices, c.notices) << c.what;
    }
    // A null record must give 0 without being read.
    EXPECT_EQ(Send(win::WM_NOTIFY, 0, 0), 0) << "no record";
}

// A result of 1 means the message was dealt with and 0 that it was left to the default. A button's
// item answers 1 although nothing is drawn for it, so the results and the recorded items are
// checked separately.
TEST_F(WindowNotifications, OwnerDrawnMenuItemsAreDrawnAndMeasuredAndButtonsLeftAlone) {
    test::EngineRecorder engine;
    win::DRAWITEMSTRUCT menuItem{};
    menuItem.CtlType = win::ODT_MENU;
    win::DRAWITEMSTRUCT button{};
    button.CtlType = win::ODT_BUTTON;
    win::DRAWITEMSTRUCT listItem{};
    listItem.CtlType = win::ODT_LISTBOX;
    auto at = [](win::DRAWITEMSTRUCT& item) { return reinterpret_cast<win::LPARAM>(&item); };
    EXPECT_EQ(Send(win::WM_DRAWITEM, 0, at(menuItem)), 1);
    EXPECT_EQ(Send(win::WM_DRAWITEM, 20001, at(button)), 1);
    EXPECT_EQ(Send(win::WM_DRAWITEM, 20002, at(listItem)), 0);
    EXPECT_EQ(Send(win::WM_DRAWITEM, 0, 0), 0);
    // Four messages were sent and one may be recorded. The size is asserted because the next lines
    // read element 0.
    ASSERT_EQ(engine.drawnItems.size(), 1u) << "only the menu item is drawn";
    EXPECT_EQ(engine.drawnItems[0].first, window);
    EXPECT_EQ(engine.drawnItems[0].second, &menuItem);

    // For measuring, wParam makes the difference: 0 is a menu and is answered with 1 even when the
    // record is null. The same menu record sent with 20001 counts as a control's and gives 0.
    win::MEASUREITEMSTRUCT measured{};
    measured.CtlType = win::ODT_MENU;
    EXPECT_EQ(Send(win::WM_MEASUREITEM, 0, reinterpret_cast<win::LPARAM>(&measured)), 1);
    EXPECT_EQ(Send(win::WM_MEASUREITEM, 0, 0), 1);
    EXPECT_EQ(Send(win::WM_MEASUREITEM, 20001, reinterpret_cast<win::LPARAM>(&measured)), 0)
        << "a control's item is the default's";
    ASSERT_EQ(engine.measuredItems.size(), 1u) << "only the menu item is measured";
    EXPECT_EQ(engine.measuredItems[0].first, window);
    EXPECT_EQ(engine.measuredItems[0].second, &measured);
}

// Real clicks on a real scroll bar make it send its scroll messages to the host, which must set
// the new position itself. The position is then read back from the control.
TEST_F(WindowNotifications, AScrollBarHostMovesItsControlAsTheClicksAskAndCallsTheGadgetEachTime) {
    test::EngineRecorder engine;
    window->gadgetKind = GadgetKind::ScrollBar;
    // This address is only what the notices will name. The control that moves is the bar created
    // below, whose handle comes with each scroll message.
    window->hostedControl = &gadget;
    // The control as the scroll bar gadget makes it: a vertical bar filling a column of the host.
    win::HWND bar = win::CreateWindowEx(0, win::kScrollBarClass, "", win::WS_CHILD | win::WS_VISIBLE | win::SBS_VERT, 0,
                                        0, 16, 200, Hwnd(window), nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    // The range starts at 100 rather than 0, so a position mistaken for an offset from the minimum
    // would show.
    win::SetScrollRange(bar, win::SB_CTL, 100, 200, 1);
    // The track runs from 16 to 184: y 18 lies above the thumb, y 182 below it, for these positions.
    struct Case {
        const char* what;
        int from;
        int y;
        int to;
    } cases[] = {
        {"page up, 5 from the minimum", 105, 18, 104},
        {"page up, 50 from the minimum", 150, 18, 145},
        {"page down", 150, 182, 155},
        {"page down, 5 from the maximum", 195, 182, 196},
        {"line up", 150, 5, 149},
        {"line down at the maximum", 200, 195, 200},
    };
    for (const Case& c : cases) {
        // The starting position is set before the notices are cleared, so that only what the click
        // causes is counted.
        win::SetScrollPos(bar, win::SB_CTL, c.from, 1);
        engine.notices.clear();
        // The clock is moved past the double-click time. Otherwise two clicks in a row could be
        // taken for a double click.
        platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
        // The bar stands at the host's client origin and is 16 wide, so x 8 is its middle and the
        // bar's y equals the host's.
        const win::POINT at = ClientToScreenPoint(window, 8, c.y);
        win::InjectClick(at.x, at.y);
        // The injected click waits in the message queue until it is pumped, and the position
        // changes only then.
        win::PumpPendingMessages();
        EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), c.to) << c.what;
        // The request and the end of the scroll each call the gadget.
        EXPECT_EQ(engine.notices, (std::vector<Notice>(2, Notice{window, GadgetEvent::ScrollBarScrolled, &gadget})))
            << c.what;
    }
    // A thumb position is the control's own 32-bit track position, not the 16-bit high word: with
    // no thumb dragged it is the position itself.
    win::SetScrollPos(bar, win::SB_CTL, 130, 1);
    // The high word says 170, so a host that trusted it would leave the bar there instead of at
    // 130.
    Send(win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, 170), reinterpret_cast<win::LPARAM>(bar));
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 130);
    // A window that hosts no scroll bar leaves the control alone.
    window->gadgetKind = GadgetKind::None;
    // A host that acted on SB_TOP would send the bar to its minimum of 100; the unchanged 130
    // shows that the message was passed over.
    Send(win::WM_VSCROLL, win::SB_TOP, reinterpret_cast<win::LPARAM>(bar));
    EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 130);
    window->gadgetKind = GadgetKind::ScrollBar;
    // Clearing comes before the hide, so the single expected notice also proves that hiding the
    // host reports nothing.
    engine.notices.clear();
    win::ShowWindow(Hwnd(window), win::SW_HIDE);
    win::ShowWindow(Hwnd(window), win::SW_SHOW);
    EXPECT_EQ(engine.notices, (std::vector<Notice>{{window, GadgetEvent::ScrollBarShown, &gadget}}))
        << "showing the host gives the bar its stored position again";
}

// One record is sent again and again with different flags, and the report must follow the flags.
// At the end the box is closed and the window must forget it.
TEST_F(WindowNotifications, TheFindAndReplaceBoxReportsTheLastActionWithItsTextsAndOptions) {
    test::EngineRecorder engine;
    // The window counts as having a box because this pointer is not null. It is the address of an
    // int, so there is no real box behind it.
    window->findReplace = reinterpret_cast<CQuonFindReplace*>(&gadget);
    char find[] = "needle";
    char replace[] = "thread";
    win::FINDREPLACE record{};
    record.lpstrFindWhat = find;
    record.lpstrReplaceWith = replace;
    // The actions are 1 for find, 2 for replace and 3 for replace all. If several flags are set
    // the later action wins, so replace all together with find next reports 3. A plain find
    // reports no replace text, and a search without FR_DOWN goes upwards.
    struct Case {
        win::DWORD flags;
        std::int32_t action;
        const char* replaced;  // the replace text reported
        bool down, matchCase, wholeWord;
    } cases[] = {
        {win::FR_FINDNEXT | win::FR_DOWN, 1, "<null>", true, false, false},
        {win::FR_FINDNEXT | win::FR_MATCHCASE, 1, "<null>", false, true, false},
        {win::FR_REPLACE | win::FR_DOWN | win::FR_WHOLEWORD, 2, "thread", true, false, true},
        {win::FR_REPLACEALL | win::FR_FINDNEXT | win::FR_DOWN, 3, "thread", true, false, false},
    };
    for (const Case& c : cases) {
        engine.findReplaceReports.clear();
        engine.findTexts.clear();
        engine.replaceTexts.clear();
        record.Flags = c.flags;
        // The number of this message comes from a call, because the system registers the find
        // box's message by name at run time.
        Send(FindReplaceMessage(), 0, reinterpret_cast<win::LPARAM>(&record));
        // Exactly one report is required before going on, since the checks below read element 0 of
        // three lists.
        ASSERT_EQ(engine.findReplaceReports.size(), 1u) << c.flags;
        const auto& report = engine.findReplaceReports[0];
        EXPECT_EQ(report.action, c.action) << c.flags;
        EXPECT_EQ(engine.findTexts[0], "needle");
        EXPECT_EQ(engine.replaceTexts[0], c.replaced) << c.flags;
        EXPECT_EQ(report.searchDown, c.down) << c.flags;
        EXPECT_EQ(report.matchCase, c.matchCase) << c.flags;
        EXPECT_EQ(report.wholeWord, c.wholeWord) << c.flags;
    }
    engine.findReplaceReports.clear();
    // FR_DIALOGTERM says the box is closing. The window asks for the box to be destroyed, naming
    // itself as the owner, and clears its pointer.
    record.Flags = win::FR_DIALOGTERM;
    Send(FindReplaceMessage(), 0, reinterpret_cast<win::LPARAM>(&record));
    EXPECT_TRUE(engine.findReplaceReports.empty()) << "closing the box reports no action";
    EXPECT_EQ(engine.destroyedFindReplaceBoxes, std::vector<void*>{window});
    EXPECT_EQ(window->findReplace, nullptr);
    // The same record with a find action now has no effect, because the pointer was cleared just
    // before.
    record.Flags = win::FR_FINDNEXT;
    Send(FindReplaceMessage(), 0, reinterpret_cast<win::LPARAM>(&record));
    EXPECT_TRUE(engine.findReplaceReports.empty()) << "a window without a box ignores the message";
}

}  // namespace
}  // namespace orv::gui
