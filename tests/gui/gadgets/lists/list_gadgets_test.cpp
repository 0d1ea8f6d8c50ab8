// The list box and drop box gadgets: their item rules as one table over both, the user's picks by
// mouse and keys against the program's selections, and the drop box's height as items come and go.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui/gadgets/lists/quon_drop_box.h"
#include "gui/gadgets/lists/quon_list_box.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_text.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Drives the two item gadgets through the program's commands in cmd and checks what the program
// can read back. The item rules sit in a table of pointers to members, so one test body runs over
// both kinds, and the helpers take a row of that table. The tests on picks inject real clicks and
// keys, then compare the recorded callback calls with the changes the user made. Within a test the
// steps build on each other, since each expected string, index or height depends on the items left
// by the earlier ones.
class ListGadgets : public test::GadgetFixture {
 protected:
    // The item commands of one kind, so that one table runs over both.
    struct Kind {
        // Names the kind in SCOPED_TRACE, so that a failure inside the shared loop tells which
        // gadget it came from.
        const char* name;
        std::uintptr_t (client::CommandCells::*make)(std::int32_t, std::int32_t, std::uintptr_t, std::int32_t) const;
        std::int32_t (client::CommandCells::*add)(std::uintptr_t, const char*) const;
        std::int32_t (client::CommandCells::*insert)(std::uintptr_t, const char*, std::int32_t) const;
        void (client::CommandCells::*kill)(std::uintptr_t, std::int32_t) const;
        void (client::CommandCells::*setText)(std::uintptr_t, const char*, std::int32_t) const;
        void (client::CommandCells::*getText)(char**, std::uintptr_t, std::int32_t) const;
        void (client::CommandCells::*setData)(std::uintptr_t, std::int32_t, std::int32_t) const;
        std::int32_t (client::CommandCells::*getData)(std::uintptr_t, std::int32_t) const;
        void (client::CommandCells::*select)(std::uintptr_t, std::int32_t) const;
        std::int32_t (client::CommandCells::*selected)(std::uintptr_t) const;
    };
    // Both rows must keep the member order of Kind. Several members share a signature, so a
    // swapped pair such as add and another command of the same type would still compile and call
    // the wrong one.
    static constexpr Kind kKinds[] = {
        {"list box", &client::CommandCells::MakeListBoxWindow, &client::CommandCells::MakeListBoxItem,
         &client::CommandCells::MakeListBoxInsert, &client::CommandCells::KillListBoxItem,
         &client::CommandCells::SetListBoxItemText, &client::CommandCells::GetListBoxItemText,
         &client::CommandCells::SetListBoxItemData, &client::CommandCells::GetListBoxItemData,
         &client::CommandCells::SetSelectedListBoxItem, &client::CommandCells::GetSelectedListBoxItem},
        {"drop box", &client::CommandCells::MakeDropWindow, &client::CommandCells::MakeDropBoxItem,
         &client::CommandCells::MakeDropBoxInsert, &client::CommandCells::KillDropBoxItem,
         &client::CommandCells::SetDropBoxItemText, &client::CommandCells::GetDropBoxItemText,
         &client::CommandCells::SetDropBoxItemData, &client::CommandCells::GetDropBoxItemData,
         &client::CommandCells::SetSelectedDropBoxItem, &client::CommandCells::GetSelectedDropBoxItem},
    };

    std::string ItemText(const Kind& k, std::uintptr_t box, std::int32_t index) {
        // Starts as null, so an index without an item is not read through an unset pointer.
        char* text = nullptr;
        (cmd.*k.getText)(&text, box, index);
        return Text(text);
    }
    // Writes the box out as "text=data " for each item in order, which lets one comparison check
    // texts, data and order together.
    std::string Items(const Kind& k, std::uintptr_t box) {
        std::string all;
        for (std::int32_t i = 0;; ++i) {
            // The walk has no item count to go by. Data of -1 alone does not end it, because -1 is
            // also a value an item may hold; the text must be empty too. An item with empty text
            // and data -1 would therefore cut the list short, so the tests give every item a text.
            if ((cmd.*k.getData)(box, i) == -1 && ItemText(k, box, i).empty()) break;
            all += ItemText(k, box, i) + "=" + std::to_string((cmd.*k.getData)(box, i)) + " ";
        }
        return all;
    }
    // The drop box's height as given to its control: the field and its list.
    static int DropHeight(std::uintptr_t box) {
        win::RECT rect{};
        // This message reports the rectangle of the dropped state even while the list is closed,
        // so the height can be read without opening it.
        win::SendMessage(ControlOf(box), win::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<win::LPARAM>(&rect));
        return rect.bottom - rect.top;
    }
};

TEST_F(ListGadgets, ItemRulesOfBothKinds) {
    const std::uintptr_t parent = H(Make(100, 100, 400, 300));
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::uintptr_t box = (cmd.*k.make)(150, 100, parent, 0);
        EXPECT_EQ((cmd.*k.selected)(box), -1);
        EXPECT_EQ((cmd.*k.add)(box, "a"), 0);
        EXPECT_EQ((cmd.*k.add)(box, "b"), 1);
        EXPECT_EQ((cmd.*k.add)(box, "c"), 2);
        EXPECT_EQ(Items(k, box), "a=0 b=0 c=0 ");
        // An index past the end appends: with three items, 100 becomes 3. A negative index is
        // refused with -1 and adds nothing, as the item string below confirms.
        EXPECT_EQ((cmd.*k.insert)(box, "end", 100), 3);
        EXPECT_EQ((cmd.*k.insert)(box, "first", 0), 0);
        EXPECT_EQ((cmd.*k.insert)(box, "bad", -5), -1);
        // Inserting at 0 moved the others up by one, so "b" is now item 2, the one changed next.
        EXPECT_EQ(Items(k, box), "first=0 a=0 b=0 c=0 end=0 ");
        (cmd.*k.setData)(box, 77, 2);
        (cmd.*k.setText)(box, "B", 2);
        (cmd.*k.setText)(box, "none", 9);
        // The data command takes the value before the index, so 77 went to item 2. The text for
        // index 9 changed nothing, as there are only five items.
        EXPECT_EQ(Items(k, box), "first=0 a=0 B=77 c=0 end=0 ");
        (cmd.*k.setData)(box, -1, 1);
        // A stored -1 reads the same as the answer for an index out of range; the caller cannot
        // tell them apart by data alone.
        EXPECT_EQ((cmd.*k.getData)(box, 1), -1);
        EXPECT_EQ((cmd.*k.getData)(box, 9), -1);
        EXPECT_EQ(ItemText(k, box, 9), "");
        (cmd.*k.kill)(box, 0);
        (cmd.*k.kill)(box, 40);
        // Only "first" went, as index 40 names no item. The "a=-1" entry keeps its data through
        // the removal although its index fell from 1 to 0.
        EXPECT_EQ(Items(k, box), "a=-1 B=77 c=0 end=0 ");
        (cmd.*k.select)(box, 3);
        EXPECT_EQ((cmd.*k.selected)(box), 3);
        (cmd.*k.select)(box, -1);
        // Selecting -1 clears the selection, which then reads as it did in the new box.
        EXPECT_EQ((cmd.*k.selected)(box), -1);
    }
}

TEST_F(ListGadgets, TheUsersPicksCallTheCallbackTheProgramsSelectionsDoNot) {
    const std::uintptr_t parent = H(Make(100, 100, 400, 300));
    const std::uintptr_t list = cmd.MakeListBoxWindow(150, 120, parent, 0);
    for (const char* item : {"one", "two", "three"}) cmd.MakeListBoxItem(list, item);
    cmd.SetListBoxCallback(list, RecordCallback());
    cmd.SetSelectedListBoxItem(list, 1);
    EXPECT_TRUE(Calls().empty());
    // Two whole rows down and a few pixels into the third, so the click lands on index 2.
    ClickAt(ControlOf(list), 20, 1 + 2 * win::kListItemHeight + 5);  // "three"
    EXPECT_EQ(cmd.GetSelectedListBoxItem(list), 2);
    ClickAt(ControlOf(list), 20, 1 + 2 * win::kListItemHeight + 5);  // the same item again changes nothing
    Key(0x48, true);                                                 // up
    EXPECT_EQ(cmd.GetSelectedListBoxItem(list), 1);
    Key(0x50, true);  // down
    Key(0x50, true);  // down at the end: no change
    EXPECT_EQ(cmd.GetSelectedListBoxItem(list), 2);
    // Three calls for five inputs: the click from 1 to 2, the key up to 1 and the first key down
    // to 2. The repeated click and the key at the end left the selection alone and raised none.
    EXPECT_EQ(Calls(), (std::vector<std::uintptr_t>{list, list, list}));
    cmd.SetListBoxActive(list, 0);
    EXPECT_EQ(cmd.GetListBoxActive(list), 0);
    // This point lies in the first row, so an active list would select item 0; the inactive one
    // stays at 2.
    ClickAt(ControlOf(list), 20, 5);
    EXPECT_EQ(cmd.GetSelectedListBoxItem(list), 2);

    const std::uintptr_t drop = cmd.MakeDropWindow(150, 30, parent, 0);
    // Moves the drop box 200 pixels across, clear of the list box, which is 150 wide. The zero
    // width and height are ignored because of SWP_NOSIZE.
    win::SetWindowPos(Hwnd(WindowFromHandle(drop)), nullptr, 200, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    for (const char* item : {"red", "green", "blue"}) cmd.MakeDropBoxItem(drop, item);
    cmd.SetDropBoxCallback(drop, RecordCallback());
    Calls().clear();
    // The record was emptied just before, so the single call expected at the end also proves that
    // this selection raised none.
    cmd.SetSelectedDropBoxItem(drop, 0);
    ClickAt(ControlOf(drop));  // opens the list under the field
    ASSERT_EQ(win::SendMessage(ControlOf(drop), win::CB_GETDROPPEDSTATE, 0, 0), 1);
    win::RECT field{};
    win::GetWindowRect(ControlOf(drop), &field);
    // The window rectangle covers the field alone even while the list is open, so its bottom edge
    // can serve as the top of the list for the next click.
    EXPECT_EQ(field.bottom - field.top, win::kComboFieldHeight);
    // Given in screen coordinates, as the point lies outside the control's own rectangle.
    win::InjectClick(field.left + 10, field.bottom + win::kListItemHeight * 2 + 5);  // "blue"
    win::PumpPendingMessages();
    EXPECT_EQ(win::SendMessage(ControlOf(drop), win::CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(cmd.GetSelectedDropBoxItem(drop), 2);
    EXPECT_EQ(Calls(), std::vector<std::uintptr_t>{drop});
}

// The height grows or shrinks by 60 for each item that really comes or goes. Calls that leave the
// count as it was leave the height too.
TEST_F(ListGadgets, TheDropBoxHeightFollowsItsItemsAndNeverFallsBelowItsStart) {
    const std::uintptr_t parent = H(Make(100, 100, 400, 300));
    const std::uintptr_t drop = cmd.MakeDropWindow(150, 100, parent, 0);
    const int start = DropHeight(drop);
    win::RECT client{};
    win::GetClientRect(Hwnd(WindowFromHandle(drop)), &client);
    EXPECT_EQ(start, client.bottom);
    // The steps run in order on one box. The insert at 9 lands at index 1, which is why the
    // replacement at 1 finds an item.
    const std::function<void()> steps[] = {
        [&] { cmd.MakeDropBoxItem(drop, "a"); },        // +60
        [&] { cmd.MakeDropBoxInsert(drop, "b", 9); },   // +60
        [&] { cmd.SetDropBoxItemText(drop, "B", 1); },  // a replacement: no change
        [&] { cmd.KillDropBoxItem(drop, 7); },          // nothing removed: no change
        [&] { cmd.KillDropBoxItem(drop, 0); },          // -60
        [&] { cmd.KillAllDropBoxItems(drop); },         // back to the start
        [&] { cmd.KillDropBoxItem(drop, 0); },          // an empty box stays at the start
    };
    // Entry i is the height after step i. The loop is bounded by the steps alone, so both arrays
    // must keep the same length and order.
    const int expected[] = {start + 60, start + 120, start + 120, start + 120, start + 60, start, start};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        EXPECT_EQ(DropHeight(drop), expected[i]) << "step " << i;
    }
}

}  // namespace
}  // namespace orv::gui
