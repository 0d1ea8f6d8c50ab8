// The edit gadget's shared popup menu and the text search: a right click with a queued menu choice
// opens the find box on that edit, whose presses the built-in handler carries out on the edit
// clicked last; SearchEditText as a table; the program's own menu and none.

#include "gui/gadgets/edit/edit_popup.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/quon_find_replace.h"
#include "gui/gadgets/edit/edit_search.h"
#include "gui/menus/menu_item.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/dialogs/find_dialog.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window.h"
#include "tests/gui/gadgets/edit/edit_gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class EditPopup : public test::EditGadgetFixture {
 protected:
    void SetUp() override {
        EditGadgetFixture::SetUp();
        CreateEditPopupMenu();
    }
    void TearDown() override {
        win::ClearMenuChoices();
        EditGadgetFixture::TearDown();
        DestroyEditPopupMenu();
    }
    void SetText(std::uintptr_t edit, const char* text) {
        cmd.ClearEditText(edit);
        cmd.AddEditText(edit, text);
    }
    // The shared menu's item of that text.
    static MenuItem* Item(const char* text) {
        int index = 0;
        const int wanted = std::string(text) == "Find" ? 0 : std::string(text) == "Replace" ? 1 : 3;
        for (auto* node = SharedEditPopupMenuCell()->children.first; node != nullptr; node = node->next, ++index)
            if (index == wanted) return node->owner;
        return nullptr;
    }
    // A right click on the edit with the menu's item chosen.
    static void RightClickChoose(std::uintptr_t edit, const char* item) {
        win::QueueMenuChoice(static_cast<win::UINT>(Item(item)->guiId));
        platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
        ClickAt(ControlOf(edit), 10, 10);  // the left click makes it the edit clicked last
        ClickAtButton(ControlOf(edit), 1);
        win::PumpPendingMessages();
    }
    static void ClickAtButton(win::HWND hwnd, int button) {
        win::RECT client{};
        win::GetClientRect(hwnd, &client);
        win::POINT point{10, 10};
        win::ClientToScreen(hwnd, &point);
        win::InjectClick(point.x, point.y, button);
        win::PumpPendingMessages();
    }
    static win::HWND BoxOf(std::uintptr_t edit) {
        CQuonWnd* host = WindowFromHandle(edit);
        return host != nullptr && host->findReplace != nullptr ? host->findReplace->GetSafeHwnd() : nullptr;
    }
    // Types into the box's field, then presses its button.
    static void Press(win::HWND box, int button) {
        platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
        ClickAt(win::GetDlgItem(box, button));
    }
    static void Fill(win::HWND box, int field, const std::string& text) {
        ClickAt(win::GetDlgItem(box, field));
        for (unsigned char c : text) {
            win::InjectCharacter(c);
            win::PumpPendingMessages();
        }
    }
};

TEST_F(EditPopup, RightClickWithFindOpensTheBoxOnThatEditAndFindSelectsAndScrolls) {
    const std::uintptr_t edit = MakeEdit(1, 300, 60);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + (i == 14 ? " needle" : "") + "\n";
    SetText(edit, text.c_str());
    RightClickChoose(edit, "Find");
    const win::HWND box = BoxOf(edit);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SearchEditCell(), &Edit(edit));
    EXPECT_EQ(cmd.GetFindReplaceType(edit), 1);
    EXPECT_EQ(cmd.GetFindReplaceCallback(edit), reinterpret_cast<std::uintptr_t>(&OnEditFindReplace));
    Fill(box, win::kFindWhat, "NEEDLE");
    Press(box, win::kFindDown);
    Press(box, win::kFindNext);
    const std::int32_t at = static_cast<std::int32_t>(text.find("needle"));
    EXPECT_EQ(Selection(edit), std::make_pair(at, at + 6));
    EXPECT_EQ(Edit(edit).GetFirstVisibleLine(), 14);
    // A second Find from any edit's menu replaces the box.
    RightClickChoose(edit, "Replace");
    EXPECT_FALSE(win::IsWindow(box));
    EXPECT_EQ(cmd.GetFindReplaceType(edit), 2);
    cmd.CloseFindReplace(edit);
}

TEST_F(EditPopup, BackwardsFindFromASelectionHoldingTheTextStartsBeforeIt) {
    const std::uintptr_t edit = MakeEdit(1);
    SetText(edit, "ab ab ab");
    RightClickChoose(edit, "Find");
    const win::HWND box = BoxOf(edit);
    Fill(box, win::kFindWhat, "ab");  // the box shows Up
    cmd.SetEditHiliteRange(edit, 3, 5);
    Press(box, win::kFindNext);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 2));
    // From a selection at 0 it starts at the end of the text.
    Press(box, win::kFindNext);
    EXPECT_EQ(Selection(edit), std::make_pair(6, 8));
    cmd.CloseFindReplace(edit);
}

TEST_F(EditPopup, ReplaceActsOnTheNextOccurrenceAndReplaceAllEndsWhenTheReplacementHoldsTheText) {
    const std::uintptr_t edit = MakeEdit(1);
    SetText(edit, "cat cat cat");
    RightClickChoose(edit, "Replace");
    const win::HWND box = BoxOf(edit);
    Fill(box, win::kFindWhat, "cat");
    Fill(box, win::kReplaceWith, "dog");
    cmd.SetEditHiliteRange(edit, 0, 3);  // as a Find leaves it: the first cat selected
    Press(box, win::kReplaceOne);
    EXPECT_EQ(All(edit), "cat dog cat");
    EXPECT_EQ(Selection(edit), std::make_pair(4, 7));
    // Find Next records no replace text, so it finds the next occurrence.
    Press(box, win::kFindNext);
    EXPECT_EQ(Selection(edit), std::make_pair(8, 11));
    EXPECT_EQ(All(edit), "cat dog cat");

    // Replace All with a replacement that holds the sought text: every match once, then the end.
    SetText(edit, "a cat, a cat\nand a cat");
    cmd.SetEditHiliteRange(edit, 5, 5);
    ClickAt(win::GetDlgItem(box, win::kReplaceWith));
    Key(0x4F, true);  // End
    for (int i = 0; i < 3; ++i) Key(0x0E);
    for (unsigned char c : std::string("concat")) {
        win::InjectCharacter(c);
        win::PumpPendingMessages();
    }
    Press(box, win::kReplaceAllButton);
    EXPECT_EQ(All(edit), "a concat, a concat\nand a concat");
    cmd.CloseFindReplace(edit);
}

TEST_F(EditPopup, FindNextSearchesTheEditClickedLastAndNoMatchShowsTheNotice) {
    const std::uintptr_t first = MakeEdit(1);
    const std::uintptr_t second = MakeEdit(1);
    SetText(first, "one two");
    SetText(second, "two three two");
    RightClickChoose(first, "Find");
    const win::HWND box = BoxOf(first);
    Fill(box, win::kFindWhat, "two");
    Press(box, win::kFindDown);
    ClickAt(ControlOf(second), 200, 10);  // into the other edit, caret at its end
    cmd.SetEditHiliteRange(second, 1, 1);
    Press(box, win::kFindNext);
    EXPECT_EQ(Selection(second), std::make_pair(10, 13));
    EXPECT_EQ(Selection(first).first, Selection(first).second);
    testing::internal::CaptureStderr();
    Fill(box, win::kFindWhat, "x");  // "twox"
    Press(box, win::kFindNext);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_NE(line.find("caption=\"Notice\" icon=warning buttons=OK text=\"Text not found\""), std::string::npos)
        << line;
    EXPECT_TRUE(win::IsWindow(box));
    cmd.CloseFindReplace(first);
}

TEST_F(EditPopup, SearchEditTextTable) {
    const std::uintptr_t edit = MakeEdit(1);
    SetText(edit, "Alpha beta\nbeta\xA0gamma alpha");
    // line 0: 0..10 "Alpha beta"; line 1: 11..27 "beta\xA0gamma alpha"
    struct Case {
        const char* text;
        std::int32_t start;
        std::int32_t flags;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"alpha", 0, 0, 22},
        {"alpha", 0, kSearchIgnoreCase, 0},
        {"beta", 7, 0, 11},
        {"beta", 6, 0, 6},
        {"beta", -1, 0, -1},                 // -1: the end, nothing after it
        {"beta", -1, kSearchWrap, 6},        // wrapped from the start
        {"beta", -1, kSearchBackwards, 11},  // backwards from the end
        {"beta", 11, kSearchBackwards, 6},   // skips its own line start
        {"beta", 10, kSearchWholeWord, 11},  // followed by 0xA0: whole
        {"gamma", 0, kSearchWholeWord, 16},
        {"amm", 0, kSearchWholeWord, -1},
        {"Alpha", 5, kSearchWrap, 0},  // wraps round to the start line's front
        {"Alpha", 5, 0, -1},
        {"beta", 12, kSearchWrapped, -1},  // only the start line, before start
        {"beta", 16, kSearchWrapped, 11},
        {"alpha", 16, kSearchWrapped, -1},  // the start line is all it searches
        {"", 0, kSearchWrap, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmd.SearchEditText(edit, c.text, c.start, c.flags), c.expected)
            << c.text << " from " << c.start << " flags " << c.flags;
    const std::uintptr_t plain = H(Make(900, 700, 100, 100));
    EXPECT_EQ(cmd.SearchEditText(plain, "a", 0, 0), -1);
}

TEST_F(EditPopup, NullPopupMenuShowsNothingUntilRestored) {
    const std::uintptr_t edit = MakeEdit(1);
    EXPECT_EQ(Edit(edit).popupMenu.menu, SharedEditPopupMenuCell());
    cmd.SetEditPopupMenu(edit, 0);
    EXPECT_EQ(Edit(edit).popupMenu.menu, nullptr);
    win::ForgetTrackedMenu();
    RightClickChoose(edit, "Find");
    EXPECT_EQ(win::LastTrackedMenu().menu, nullptr);
    EXPECT_EQ(cmd.IsFindReplaceOpen(edit), 0);
    win::ClearMenuChoices();
    cmd.RestoreEditPopupMenu(edit);
    EXPECT_EQ(Edit(edit).popupMenu.menu, SharedEditPopupMenuCell());
    RightClickChoose(edit, "Find");
    EXPECT_EQ(cmd.IsFindReplaceOpen(edit), 1);
    cmd.CloseFindReplace(edit);
    // The shared menu's end leaves the edit without one.
    DestroyEditPopupMenu();
    EXPECT_EQ(Edit(edit).popupMenu.menu, nullptr);
    CreateEditPopupMenu();
}

}  // namespace
}  // namespace orv::gui
