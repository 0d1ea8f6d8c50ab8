// The system's button, list box, drop-down list and tree view controls and the standard scroll
// bars of windows: what their messages answer, and what injected input tells the parent
// (WM_COMMAND).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/tree_view.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

// Drives the controls from two sides, by messages sent straight to them and by mouse and keyboard
// input injected at screen positions, then compares their answers and the commands a shared parent
// window logged. Control makes its window a child of that parent, so notifications land in the
// parent's log, where Commands reads them back in order. Injected input takes effect when the
// message queue is pumped; Click does this itself, while tests that press keys or drag do it by
// hand. Where earlier notifications could blur a count, the log is cleared first.
class ControlsTest : public window_tests::WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        platform::clock::UseTestClock(1000);
        parent = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{100, 100, 500, 400});
    }
    void TearDown() override {
        ReleaseCapture();
        WindowTest::TearDown();
        platform::clock::UseRealClock();
    }
    // The rectangle holds edges in the parent's client coordinates, turned into a width and height
    // here. For a child window the menu argument carries the control's ID, which comes back in the
    // low word of WM_COMMAND.
    HWND Control(const char* className, DWORD style, RECT rect, UINT id = 7) {
        HWND hwnd = CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
        made.push_back(hwnd);
        return hwnd;
    }
    // The WM_COMMAND codes the parent got, as "id:code".
    std::vector<std::string> Commands() const {
        // The low word of wParam is the control's ID and the high word the notification code:
        // BN_CLICKED from button 21 reads "21:0", LBN_SELCHANGE or CBN_SELCHANGE from control 7
        // reads "7:1".
        std::vector<std::string> codes;
        for (const auto& m : Logged(WM_COMMAND))
            codes.push_back(std::to_string(LOWORD(m.wParam)) + ":" + std::to_string(HIWORD(m.wParam)));
        return codes;
    }
    static void Click(HWND hwnd, int x, int y) {
        // Without this step a second click at the same place would fall within the double-click
        // time and count as a double click.
        platform::clock::AdvanceTestClock(kDoubleClickMs + 1);
        POINT point{x, y};
        ClientToScreen(hwnd, &point);
        InjectClick(point.x, point.y);
        PumpPendingMessages();
    }
    static LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, const char* text = nullptr) {
        return SendMessage(hwnd, message, wParam, reinterpret_cast<LPARAM>(text));
    }

    HWND parent = nullptr;
    std::vector<HWND> made;
};

TEST_F(ControlsTest, ButtonsClickOnReleaseInsideOnSpaceAndOnBmClickButNotWhileDisabled) {
    HWND button = Control(kButtonClass, BS_PUSHBUTTON, RECT{10, 10, 110, 40}, 21);
    HWND check = Control(kButtonClass, BS_AUTOCHECKBOX, RECT{10, 50, 110, 80}, 22);
    ClearLog();
    Click(button, 5, 5);
    Send(button, BM_CLICK);
    InjectKeyDown(0x39);  // Space: the press gave the button the focus
    InjectKeyUp(0x39);
    PumpPendingMessages();
    Click(check, 5, 5);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"21:0", "21:0", "21:0", "22:0"}));
    // An auto check box flips its own state on a click; the parent does nothing to check it.
    EXPECT_EQ(Send(check, BM_GETCHECK), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(Send(button, BM_GETCHECK), static_cast<LRESULT>(BST_UNCHECKED)) << "a push button has no check";
    Send(check, BM_SETCHECK, BST_UNCHECKED);
    EnableWindow(button, 0);
    ClearLog();
    Click(button, 5, 5);
    Send(button, BM_CLICK);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ControlsTest, ListBoxMessagesAnswerAsTheControlDoes) {
    HWND list = Control(kListBoxClass, LBS_NOTIFY, RECT{10, 10, 160, 110});
    // The steps run in order on one list, each relying on what the earlier ones left. Once "first"
    // is in, the items are first, a, b, c, and index 2 selects b. Inserting "second" at 1 pushes b
    // to 3. Deleting index 3 removes b, leaves four items and clears the selection. LB_SETCURSEL
    // with -1 also clears it, and LB_ERR is then the normal answer, not a failure.
    struct Step {
        UINT message;
        WPARAM wParam;
        const char* text;
        LRESULT result;
    } steps[] = {
        {LB_ADDSTRING, 0, "a", 0},
        {LB_ADDSTRING, 0, "b", 1},
        {LB_INSERTSTRING, WPARAM(-1), "c", 2},  // -1 appends
        {LB_INSERTSTRING, 4, "x", LB_ERR},      // past the end
        {LB_INSERTSTRING, 0, "first", 0},
        {LB_GETCOUNT, 0, nullptr, 4},
        {LB_SETCURSEL, 2, nullptr, 2},
        {LB_INSERTSTRING, 1, "second", 1},
        {LB_GETCURSEL, 0, nullptr, 3},  // the selection moved with its item
        {LB_GETTEXTLEN, 1, nullptr, 6},
        {LB_GETTEXTLEN, 9, nullptr, LB_ERR},
        {LB_GETITEMDATA, 9, nullptr, LB_ERR},
        {LB_DELETESTRING, 3, nullptr, 4},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},  // the selected item went
        {LB_DELETESTRING, 9, nullptr, LB_ERR},
        {LB_SETCURSEL, WPARAM(-1), nullptr, LB_ERR},
        {LB_RESETCONTENT, 0, nullptr, 0},
        {LB_GETCOUNT, 0, nullptr, 0},
    };
    for (const Step& s : steps) EXPECT_EQ(Send(list, s.message, s.wParam, s.text), s.result) << std::hex << s.message;
    EXPECT_TRUE(Commands().empty()) << "messages never notify";
}

TEST_F(ControlsTest, AListBoxScrollsWithItsStandardBarAndKeepsTheSelectionInView) {
    // Room for four items makes a page of 4, so with 10 items the highest top index is 10 - 4 = 6,
    // the value the drag below must reach.
    HWND list = Control(kListBoxClass, LBS_NOTIFY | WS_VSCROLL, RECT{10, 10, 160, 10 + 2 + 4 * kListItemHeight});
    for (int i = 0; i < 10; ++i) Send(list, LB_ADDSTRING, 0, ("item " + std::to_string(i)).c_str());
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 9);
    EXPECT_EQ(info.nPage, 4u);
    // A press on the bar's lower arrow, in the frame beside the client area.
    RECT client{};
    GetClientRect(list, &client);
    Click(list, client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 3);
    EXPECT_EQ(Send(list, LB_GETTOPINDEX), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    // The bar's thumb, at the top of the track, dragged to its end shows the last page.
    Send(list, LB_SETTOPINDEX, 0);
    POINT thumb{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, GetSystemMetrics(SM_CYVSCROLL) + 4};
    ClientToScreen(list, &thumb);
    // The drag is built by hand because Click would release the button at once; the clock step
    // keeps this press from pairing with the earlier one as a double click.
    platform::clock::AdvanceTestClock(kDoubleClickMs + 1);
    InjectMouseMove(thumb.x, thumb.y);
    InjectMouseButton(0, true);
    PumpPendingMessages();  // the press takes the mouse before the move is routed
    InjectMouseMove(thumb.x, thumb.y + 200);
    PumpPendingMessages();
    EXPECT_EQ(Send(list, LB_GETTOPINDEX), 6) << "while dragging";
    InjectMouseButton(0, false);
    PumpPendingMessages();
    EXPECT_EQ(Send(list, LB_GETTOPINDEX), 6);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 6);
    EXPECT_EQ(GetCapture(), nullptr);
    Send(list, LB_SETTOPINDEX, 1);
    // Down from the last visible item scrolls it into view and tells the parent.
    ClearLog();
    // With top index 1, items 1 to 4 are visible. Down selects 5 and the top moves by just one, to
    // 2, to show it. LB_SETCURSEL itself notifies nobody, so the single "7:1" comes from the key.
    Send(list, LB_SETCURSEL, 4);
    SetFocus(list);
    InjectKeyDown(0x50, true);
    PumpPendingMessages();
    EXPECT_EQ(Send(list, LB_GETCURSEL), 5);
    EXPECT_EQ(Send(list, LB_GETTOPINDEX), 2);
    EXPECT_EQ(Commands(), std::vector<std::string>{"7:1"});
}

TEST_F(ControlsTest, ADropListOpensOverTheHeightItWasGivenAndAPickNotifies) {
    // The height asked for, 110 - 10 = 100, is kept for the dropped state and checked there; while
    // closed, the window is only as tall as the field.
    HWND combo = Control(kComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 160, 110});
    RECT rect{};
    GetWindowRect(combo, &rect);
    EXPECT_EQ(rect.bottom - rect.top, kComboFieldHeight);
    EXPECT_EQ(GetWindowLongPtr(combo, GWL_STYLE) & WS_VSCROLL, 0u) << "the field has no scroll bar";
    for (const char* item : {"red", "green", "blue"}) Send(combo, CB_ADDSTRING, 0, item);
    EXPECT_EQ(Send(combo, CB_INSERTSTRING, 5, "x"), CB_ERR);
    ClearLog();
    Send(combo, CB_SETCURSEL, 0);
    Click(combo, 5, 5);
    ASSERT_EQ(Send(combo, CB_GETDROPPEDSTATE), 1);
    RECT dropped{};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 100);
    // One item height past the field skips "red", and 4 pixels more land inside the next item,
    // index 1.
    Click(combo, 5, kComboFieldHeight + kListItemHeight + 4);  // "green" in the list under the field
    EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 0);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
    Click(combo, 5, 5);
    Click(combo, 5, 300);  // outside the list: closed unchanged
    EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 0);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
    // One notification for the whole sequence: neither CB_SETCURSEL, nor opening the list, nor
    // closing it without a pick adds another.
    EXPECT_EQ(Commands(), std::vector<std::string>{"7:1"});
}

TEST_F(ControlsTest, ATreeViewShowsItsVerticalBarOnlyWhileItsRowsDoNotFit) {
    constexpr int kWidth = 150;
    HWND tree = Control(kTreeViewClass, WS_VSCROLL, RECT{10, 10, 10 + kWidth, 10 + 4 * kTreeDefaultItemHeight});
    // Appends a text item under the given parent and returns its handle, which later deletes or
    // expands it; a null parent makes a top-level item.
    auto insert = [&](HTREEITEM parent) {
        TVINSERTSTRUCT record{parent, TVI_LAST, TVITEM{}};
        record.item.mask = TVIF_TEXT;
        record.item.pszText = const_cast<char*>("item");
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&record)));
    };
    const HTREEITEM first = insert(nullptr);
    for (int i = 0; i < 3; ++i) insert(first);  // hidden until the first item opens
    // Newest last. No step asks for fewer than one top-level item, so the first one, whose
    // children are shown and hidden, is never deleted.
    std::vector<HTREEITEM> top{first};
    struct Step {
        const char* what;
        int topItems;      // top-level items, each one row
        WPARAM firstItem;  // TVE_EXPAND or TVE_COLLAPSE: whether the first item's three children show
        bool bar;
    };
    // Each step starts from the tree the previous one left, so the bar must come and go both for
    // added or deleted rows and for opened or closed children. Opening the first of four items
    // gives 4 + 3 = 7 rows against room for 4.
    const Step steps[] = {
        {"one row", 1, TVE_COLLAPSE, false},
        {"four rows fill the client area", 4, TVE_COLLAPSE, false},
        {"a fifth row", 5, TVE_COLLAPSE, true},
        {"back to four", 4, TVE_COLLAPSE, false},
        {"children opened: seven rows", 4, TVE_EXPAND, true},
        {"closed again", 4, TVE_COLLAPSE, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        while (static_cast<int>(top.size()) < s.topItems) top.push_back(insert(nullptr));
        while (static_cast<int>(top.size()) > s.topItems) {
            SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(top.back()));
            top.pop_back();
        }
        SendMessage(tree, TVM_EXPAND, s.firstItem, reinterpret_cast<LPARAM>(first));
        // WS_VSCROLL was asked for at creation, yet the style bit is set only while the bar shows,
        // and the client width changes with it.
        const bool styled = (GetWindowLongPtr(tree, GWL_STYLE) & WS_VSCROLL) != 0;
        EXPECT_EQ(styled, s.bar);
        RECT client{};
        GetClientRect(tree, &client);
        EXPECT_EQ(client.right, s.bar ? kWidth - GetSystemMetrics(SM_CXVSCROLL) : kWidth);
        EXPECT_EQ(client.bottom, 4 * kTreeDefaultItemHeight);
    }
}

}  // namespace
}  // namespace orv::platform::win
