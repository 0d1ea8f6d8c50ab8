// What every gadget shares: commands on another kind's host, the end of a gadget with its host or
// an ancestor, the GUI IDs that stop at 65535, raising by a click, the host's resize, and a screen
// with each gadget.

#include <gtest/gtest.h>

#include <string>

#include "gui/gadgets/buttons/quon_button.h"
#include "gui/gadgets/lists/quon_drop_box.h"
#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/objects/window_list.h"
#include "host/binding/live_records.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_text.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Fixture for the behaviour that does not depend on the kind of gadget. It adds only a way to read
// a gadget's GUI ID, which the tests on reuse and exhaustion of IDs compare.
class GadgetHosting : public test::GadgetFixture {
 protected:
    // Goes from the host window to the control it holds and reads the ID there. The host must be
    // live and must hold a gadget, because neither step is checked. Read the ID before a kill, not
    // after it.
    static std::int32_t IdOf(std::uintptr_t host) {
        return static_cast<Gadget*>(WindowFromHandle(host)->hostedControl)->guiId;
    }
};

// The handles passed here are valid windows, only of the wrong kind. A write must change nothing,
// and a read gives the command's empty answer: -1 where an index or an item's data is asked for, 0
// for a state, a value or a callback.
TEST_F(GadgetHosting, CommandsOnAnotherKindsHostDoNothingAndReadEmpty) {
    const std::uintptr_t parent = H(Make(100, 100, 400, 300));
    const std::uintptr_t list = cmd.MakeListBoxWindow(100, 100, parent, 0);
    const std::uintptr_t button = cmd.MakeButtonWindow(100, 30, parent, 0);
    const std::uintptr_t plain = H(Make(10, 10, 50, 50, WindowFromHandle(parent)));
    cmd.SetButtonText(list, "changed");
    // Window text is something any control can hold, so a length of 0 shows that the text was not
    // simply passed on to the list box.
    EXPECT_EQ(win::GetWindowTextLength(ControlOf(list)), 0);
    EXPECT_EQ(cmd.GetListBoxActive(button), 0);
    // Two ways to be wrong: a host that holds another kind of gadget, and a plain window that
    // holds none.
    for (std::uintptr_t other : {button, plain}) {
        EXPECT_EQ(cmd.MakeListBoxItem(other, "x"), -1);
        EXPECT_EQ(cmd.GetSelectedDropBoxItem(other), -1);
        EXPECT_EQ(cmd.GetListBoxItemData(other, 0), -1);
        EXPECT_EQ(cmd.GetScrollBarValue(other), 0);
        // A marker that no real string can have as its address. It is only compared, never
        // followed. Starting from null would not tell a command that wrote null from one that
        // wrote nothing.
        char* text = reinterpret_cast<char*>(1);
        cmd.GetListBoxItemText(&text, other, 0);
        EXPECT_EQ(text, reinterpret_cast<char*>(1)) << "no text is written";
    }
    EXPECT_EQ(cmd.GetButtonHit(list), 0);
    EXPECT_EQ(cmd.GetButtonCallback(plain), 0u);
}

// Runs both ways a gadget can end: first through a kill of its own host, then for three gadgets at
// once through a kill of the parent. Each time the handle, and the ID with it, must be gone.
TEST_F(GadgetHosting, KillingTheHostOrAnAncestorEndsTheGadgetAndFreesItsId) {
    const std::uintptr_t parent = H(Make(100, 100, 400, 300));
    const std::uintptr_t button = cmd.MakeButtonWindow(100, 30, parent, 0);
    const std::uintptr_t drop = cmd.MakeDropWindow(100, 30, parent, 0);
    const std::uintptr_t bar = cmd.MakeScrollBarWindow(100, 20, parent, 0);
    // The ID and the control's window are noted while the gadget lives, since IdOf and ControlOf
    // go through the host that the kill removes.
    const std::int32_t buttonId = IdOf(button);
    const win::HWND control = ControlOf(button);
    cmd.KillWindow(button);
    EXPECT_FALSE(host::IsLiveRecord(button, host::HandleType::Window)) << "later commands fail the window check";
    EXPECT_EQ(LookupGuiId(buttonId), nullptr);
    EXPECT_FALSE(win::IsWindow(control));
    // The next gadget takes the freed ID.
    const std::uintptr_t list = cmd.MakeListBoxWindow(100, 30, parent, 0);
    // The drop box and the scroll bar still hold their IDs, so getting the button's old ID shows
    // that a gap left by a kill is filled before a higher ID is handed out.
    EXPECT_EQ(IdOf(list), buttonId);

    // Noted before the parent is killed, because the hosts they are read from go with it.
    const std::int32_t ids[] = {IdOf(drop), IdOf(bar), IdOf(list)};
    cmd.KillWindow(parent);
    for (std::uintptr_t gone : {drop, bar, list}) EXPECT_FALSE(host::IsLiveRecord(gone, host::HandleType::Window));
    for (std::int32_t id : ids) EXPECT_EQ(LookupGuiId(id), nullptr) << id;
}

TEST_F(GadgetHosting, GuiIdsStopAt65535AndAGadgetBeyondIsNull) {
    // AllocateGuiId returns 0 when none is left, which ends the loop below with the last ID it
    // gave in this variable.
    std::int32_t last = 0;
    while (const std::int32_t id = AllocateGuiId()) last = id;
    EXPECT_EQ(last, kLastGuiId);
    EXPECT_EQ(cmd.MakeButtonWindow(100, 30, 0, 0), 0u);
    EXPECT_EQ(gui::CountWindows(), 0) << "the host made for it is gone";
    // This is now the one free ID in the whole range, so the next gadget can be made only if it
    // finds exactly this one. Any other ID from the middle of the range would do.
    FreeGuiId(30000);
    const std::uintptr_t button = cmd.MakeButtonWindow(100, 30, 0, 0);
    // Fatal, because IdOf on a null handle would follow a null window.
    ASSERT_NE(button, 0u);
    EXPECT_EQ(IdOf(button), 30000);
}

// Builds two levels at which something else lies on top: cover above inner, and a second button
// above the one clicked. GW_CHILD gives the topmost child, so one query for each level shows
// whether the click raised the right window there.
TEST_F(GadgetHosting, AClickOnAGadgetRaisesEveryEnclosingWindow) {
    CQuonWnd* outerA = Make(50, 50, 500, 400);
    CQuonWnd* inner = Make(10, 10, 300, 250, outerA);
    CQuonWnd* cover = Make(400, 300, 50, 50, outerA);  // above inner among outerA's children, apart from it
    const std::uintptr_t button = cmd.MakeButtonWindow(100, 30, H(inner), 0);
    CQuonWnd* above = WindowFromHandle(cmd.MakeButtonWindow(100, 30, H(inner), 0));
    // Moved aside so that it does not take the click meant for the first button. The z-order is
    // left as it was by passing neither a window to insert after nor a request to activate.
    win::SetWindowPos(Hwnd(above), nullptr, 150, 150, 0, 0, win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    win::SetWindowPos(Hwnd(cover), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOACTIVATE);
    // Fatal, because if inner were already on top the check after the click would pass without
    // anything having been raised.
    ASSERT_EQ(win::GetWindow(Hwnd(outerA), win::GW_CHILD), Hwnd(cover));
    ClickAt(ControlOf(button));
    EXPECT_EQ(win::GetWindow(Hwnd(outerA), win::GW_CHILD), Hwnd(inner));
    EXPECT_EQ(win::GetWindow(Hwnd(inner), win::GW_CHILD), Hwnd(WindowFromHandle(button)));
}

TEST_F(GadgetHosting, AResizedHostStretchesItsControlButNotADropBox) {
    const std::uintptr_t parent = H(Make(100, 100, 500, 400));
    const std::uintptr_t list = cmd.MakeListBoxWindow(120, 100, parent, 0);
    const std::uintptr_t drop = cmd.MakeDropWindow(120, 100, parent, 0);
    cmd.MakeDropBoxItem(drop, "one");
    win::RECT before{};
    // For a drop box this is the rectangle of the opened list, in screen coordinates. Only its
    // width and height are compared later, so it does not matter where the box stands.
    win::SendMessage(ControlOf(drop), win::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<win::LPARAM>(&before));
    // Both hosts get the same new size, 200 by 220, so the difference in the outcome comes from
    // the kind of gadget alone.
    for (std::uintptr_t host : {list, drop})
        win::SetWindowPos(Hwnd(WindowFromHandle(host)), nullptr, 0, 0, 200, 220,
                          win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    win::RECT client{};
    win::GetClientRect(Hwnd(WindowFromHandle(list)), &client);
    win::RECT control{};
    win::GetClientRect(ControlOf(list), &control);
    win::RECT outer{};
    // The outer rectangle is compared, borders included, because the control as a whole must fill
    // the host's client area. Its client area would come out smaller by its own border.
    win::GetWindowRect(ControlOf(list), &outer);
    EXPECT_EQ(outer.right - outer.left, client.right);
    EXPECT_EQ(outer.bottom - outer.top, client.bottom);
    win::RECT after{};
    win::SendMessage(ControlOf(drop), win::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<win::LPARAM>(&after));
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// Makes a picture of the gadgets for the eye. The checks made by code are only that the drop list
// is open when the picture is taken and closed after the second click.
TEST_F(GadgetHosting, AScreenWithEachGadgetAndTheDropListOpen) {
    CQuonWnd* window = Make(40, 40, 420, 330);
    cmd.SetWindowTitle(H(window), "Gadgets");
    const std::uintptr_t parent = H(window);
    struct Place {
        std::uintptr_t host;
        int x, y;
    };
    const std::uintptr_t push = cmd.MakeButtonWindow(110, 32, parent, 0);
    cmd.SetButtonText(push, "Push me");
    // The last argument picks the kind of button: 0 above is a push button, 2 a check box and 1 a
    // radio button, as the labels say.
    const std::uintptr_t check = cmd.MakeButtonWindow(110, 32, parent, 2);
    cmd.SetButtonText(check, "Check box");
    cmd.SetButtonCheck(check, 1);
    const std::uintptr_t radio = cmd.MakeButtonWindow(110, 32, parent, 1);
    cmd.SetButtonText(radio, "Radio");
    cmd.SetButtonCheck(radio, 1);
    const std::uintptr_t off = cmd.MakeButtonWindow(110, 32, parent, 0);
    cmd.SetButtonText(off, "Disabled");
    cmd.SetButtonActive(off, 0);
    const std::uintptr_t list = cmd.MakeListBoxWindow(150, 120, parent, 0);
    for (const char* item : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota"})
        cmd.MakeListBoxItem(list, item);
    cmd.SetSelectedListBoxItem(list, 2);
    const std::uintptr_t bar = cmd.MakeScrollBarWindow(150, 22, parent, 0);
    cmd.SetScrollBarRange(bar, 0, 100);
    cmd.SetScrollBarValue(bar, 40);
    const std::uintptr_t drop = cmd.MakeDropWindow(150, 30, parent, 0);
    for (const char* item : {"Red", "Green", "Blue"}) cmd.MakeDropBoxItem(drop, item);
    cmd.SetSelectedDropBoxItem(drop, 1);
    // SWP_NOSIZE keeps the size each gadget was made with, so the two zeros after the position are
    // ignored.
    for (const Place& p : {Place{push, 10, 10}, Place{check, 10, 50}, Place{radio, 10, 90}, Place{off, 10, 130},
                           Place{list, 140, 10}, Place{bar, 140, 140}, Place{drop, 140, 175}})
        win::SetWindowPos(Hwnd(WindowFromHandle(p.host)), nullptr, p.x, p.y, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    for (std::uintptr_t host : {push, check, radio, off, list, bar, drop}) cmd.SetWindowHasFrame(host, 0);
    // A click on the field opens the list. It has to come after the items and positions are set,
    // since the picture shows the list as it opens below the field.
    ClickAt(ControlOf(drop));
    EXPECT_EQ(win::SendMessage(ControlOf(drop), win::CB_GETDROPPEDSTATE, 0, 0), 1);
    win::RECT outer = Outer(window);
    outer.bottom += 120;  // the open list reaches below the window
    Screenshot(outer, "gadgets_window.png");
    ClickAt(ControlOf(drop));  // closes the list unchanged
    EXPECT_EQ(win::SendMessage(ControlOf(drop), win::CB_GETDROPPEDSTATE, 0, 0), 0);
}

// Shows states that the other picture lacks: a button held down, a check box in its third state,
// and disabled controls.
TEST_F(GadgetHosting, AScreenOfHeldDisabledAndScrolledStates) {
    CQuonWnd* window = Make(40, 40, 330, 200);
    cmd.SetWindowTitle(H(window), "States");
    const std::uintptr_t parent = H(window);
    const std::uintptr_t held = cmd.MakeButtonWindow(110, 32, parent, 0);
    cmd.SetButtonText(held, "Held down");
    const std::uintptr_t grey = cmd.MakeCheckBoxWindow(110, 32, parent, 0);
    cmd.SetButtonText(grey, "Undecided");
    // The third state is set by a message sent straight to the control. At the end GetButtonCheck
    // reads it as 1, so the command reports it as checked and does not pass on the control's own
    // value of 2.
    win::SendMessage(ControlOf(grey), win::BM_SETCHECK, win::BST_INDETERMINATE, 0);
    const std::uintptr_t list = cmd.MakeListBoxWindow(150, 90, parent, 0);
    for (int i = 0; i < 12; ++i) cmd.MakeListBoxItem(list, ("Line " + std::to_string(i)).c_str());
    // The last of the items 0 to 11. It is chosen before the list is disabled in the next step.
    cmd.SetSelectedListBoxItem(list, 11);  // scrolled to the end to show it
    cmd.SetListBoxActive(list, 0);
    const std::uintptr_t bar = cmd.MakeScrollBarWindow(22, 150, parent, 1);
    cmd.SetScrollBarRange(bar, 0, 10);
    cmd.SetScrollBarEnable(bar, 0);
    const std::uintptr_t drop = cmd.MakeDropWindow(150, 30, parent, 0);
    cmd.MakeDropBoxItem(drop, "Closed");
    cmd.SetSelectedDropBoxItem(drop, 0);
    struct Place {
        std::uintptr_t host;
        int x, y;
    };
    for (const Place& p :
         {Place{held, 10, 10}, Place{grey, 10, 50}, Place{list, 130, 10}, Place{bar, 295, 10}, Place{drop, 130, 120}}) {
        win::SetWindowPos(Hwnd(WindowFromHandle(p.host)), nullptr, p.x, p.y, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        cmd.SetWindowHasFrame(p.host, 0);
    }
    win::RECT rect{};
    win::GetWindowRect(ControlOf(held), &rect);
    // The mouse has to be over the button before it goes down, and 20 by 10 pixels from the corner
    // is well inside a button of 110 by 32. The picture is taken between press and release, the
    // only time the held look exists.
    Move(rect.left + 20, rect.top + 10);
    Left(true);
    Screenshot(Outer(window), "gadgets_states.png");
    Left(false);
    // The press and the release together make one hit, so holding the button for the picture has
    // not lost the click or counted it twice.
    EXPECT_EQ(cmd.GetButtonHit(held), 1);
    EXPECT_EQ(cmd.GetButtonCheck(grey), 1);
}

}  // namespace
}  // namespace orv::gui
