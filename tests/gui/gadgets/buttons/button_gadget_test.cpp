// The button gadget: its kinds by style, clicks by mouse, Space and BM_CLICK with their hits and
// callbacks, check states and labels, and callbacks that end their own gadget.

#include <gtest/gtest.h>

#include "gui/gadgets/buttons/quon_button.h"
#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/window_kill.h"
#include "host/binding/live_records.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_text.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// The tests make button gadgets inside real windows, work them with injected mouse and key input
// or with direct messages, and read back hit counts, check states and the hosts that callbacks
// recorded. The cmd calls take the handle of the host window, while ControlOf gives the system
// button inside it, which is what clicks and messages go to.
class ButtonGadget : public test::GadgetFixture {
 protected:
    // A visible top-level window and a button gadget of that style inside it.
    std::uintptr_t MakeButton(std::int32_t style = 0, std::uintptr_t parent = 0) {
        // Each call without a parent makes a new window 320 pixels further right: x 100, then 420,
        // then 740. At 300 wide they leave a gap, so one button's window does not cover another's
        // and take its clicks.
        if (parent == 0) parent = H(Make(100 + 320 * made_++, 100, 300, 200));  // side by side
        return cmd.MakeButtonWindow(120, 40, parent, style);
    }
    static win::DWORD ButtonType(std::uintptr_t host) {
        // The kind is a number in the low style bits and not a set of flags, so it is masked out
        // and compared as a whole.
        return static_cast<win::DWORD>(win::GetWindowLongPtr(ControlOf(host), win::GWL_STYLE)) & win::BS_TYPEMASK;
    }

 private:
    int made_ = 0;
};

TEST_F(ButtonGadget, TheStyleBitsChooseTheKind) {
    // Bit 1 asks for a radio button and bit 2 for a check box. With both set, as in 3, the check
    // box wins; 0x10004 has neither, so it stays a push button.
    struct Case {
        std::int32_t style;
        win::DWORD type;
    } cases[] = {{0, win::BS_PUSHBUTTON},
                 {1, win::BS_AUTORADIOBUTTON},
                 {2, win::BS_AUTOCHECKBOX},
                 {3, win::BS_AUTOCHECKBOX},
                 {0x10004, win::BS_PUSHBUTTON}};
    for (const Case& c : cases) {
        const std::uintptr_t button = MakeButton(c.style);
        ASSERT_NE(button, 0u) << c.style;
        EXPECT_EQ(ButtonType(button), c.type) << "style " << c.style;
        const auto style = static_cast<win::DWORD>(win::GetWindowLongPtr(ControlOf(button), win::GWL_STYLE));
        // The upper 16 bits hold the general window styles. Comparing all of them also fails on an
        // extra one, such as a border.
        EXPECT_EQ(style & 0xFFFF0000u, win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_VISIBLE) << c.style;
    }
    // The check box and radio cores add their bit to any style.
    const std::uintptr_t parent = H(Make(100, 100, 300, 200));
    EXPECT_EQ(ButtonType(cmd.MakeCheckBoxWindow(100, 30, parent, 0)), win::BS_AUTOCHECKBOX);
    EXPECT_EQ(ButtonType(cmd.MakeRadioButtonWindow(100, 30, parent, 0)), win::BS_AUTORADIOBUTTON);
    // The added check box bit joins the given 1 to make 3, which gives a check box as in the table
    // above.
    EXPECT_EQ(ButtonType(cmd.MakeCheckBoxWindow(100, 30, parent, 1)), win::BS_AUTOCHECKBOX);
}

TEST_F(ButtonGadget, HiddenAtCreationHoldsTheSizedButtonButNotTheCheckBoxOrAVisibleRecord) {
    const std::uintptr_t parent = H(Make(100, 100, 400, 300));
    // The parent is made before this, so the changed defaults concern only the gadgets that
    // follow.
    SetCreationHidden(1);
    SetCreationCentred(0);
    const std::uintptr_t button = cmd.MakeButtonWindow(80, 30, parent, 0);
    const std::uintptr_t check = cmd.MakeCheckBoxWindow(80, 30, parent, 0);
    WindowCreationRecord record{};
    record.width = 80;
    record.height = 30;
    record.visible = 1;
    // The record carries its own visible field, and that decides over the hidden default.
    const std::uintptr_t shown = cmd.MakeButtonWindowEx(&record);

    CQuonWnd* b = WindowFromHandle(button);
    CQuonWnd* c = WindowFromHandle(check);
    ASSERT_TRUE(b && c && shown);
    EXPECT_FALSE(b->IsWindowVisible());
    // Its client area (the record gives the client here) at the parent's client origin.
    win::POINT origin{0, 0};
    // Moves the parent's client origin to screen coordinates, the ones the button's rectangle is
    // compared in.
    win::ClientToScreen(Hwnd(WindowFromHandle(parent)), &origin);
    EXPECT_EQ(Client(b).left, origin.x);
    EXPECT_EQ(Client(b).top, origin.y);
    win::RECT rect{};
    EXPECT_TRUE(c->IsWindowVisible());
    // Centred in the parent's client area.
    c->GetWindowRect(&rect);
    const win::RECT client = Client(WindowFromHandle(parent));
    // Comparing midpoints checks the centring without depending on the size of the host's frame.
    EXPECT_EQ((rect.left + rect.right) / 2, (client.left + client.right) / 2);
    EXPECT_EQ((rect.top + rect.bottom) / 2, (client.top + client.bottom) / 2);
    EXPECT_TRUE(WindowFromHandle(shown)->IsWindowVisible());
    // Without a record nothing is made and the handle is 0.
    EXPECT_EQ(cmd.MakeButtonWindowEx(nullptr), 0u);
}

TEST_F(ButtonGadget, ClicksCountHitsAndCallTheCallbackWithTheHost) {
    const std::uintptr_t button = MakeButton();
    cmd.SetButtonCallback(button, RecordCallback());
    EXPECT_EQ(cmd.GetButtonCallback(button), reinterpret_cast<std::uintptr_t>(RecordCallback()));
    for (int i = 0; i < 3; ++i) ClickAt(ControlOf(button));
    EXPECT_EQ(cmd.GetButtonHit(button), 3);
    // Reading the count also clears it: the first read gives 3, this one 0. Later checks therefore
    // count only what happened since the last read.
    EXPECT_EQ(cmd.GetButtonHit(button), 0);
    EXPECT_EQ(Calls(), (std::vector<std::uintptr_t>{button, button, button}));

    // A press released outside the button is no click; Space on the focused button is one.
    win::RECT rect{};
    win::GetWindowRect(ControlOf(button), &rect);
    // The press starts inside the button and the release comes 30 pixels beyond its corner.
    Move(rect.left + 5, rect.top + 5);
    Left(true);
    Move(rect.right + 30, rect.bottom + 30);
    Left(false);
    EXPECT_EQ(cmd.GetButtonHit(button), 0);
    // The scan code of Space. The mouse press above has left the focus on the button, so the key
    // goes there.
    Key(0x39);
    EXPECT_EQ(cmd.GetButtonHit(button), 1);
}

TEST_F(ButtonGadget, ADisabledButtonTakesNoClicks) {
    const std::uintptr_t button = MakeButton();
    // 0x100 is not zero, but its low byte is, so this disables the button.
    cmd.SetButtonActive(button, 0x100);  // the low byte counts
    EXPECT_EQ(cmd.GetButtonActive(button), 0);
    ClickAt(ControlOf(button));
    // The message goes straight to the control, past the mouse, and must not count either.
    win::SendMessage(ControlOf(button), win::BM_CLICK, 0, 0);
    EXPECT_EQ(cmd.GetButtonHit(button), 0);
    cmd.SetButtonActive(button, 1);
    EXPECT_EQ(cmd.GetButtonActive(button), 1);
    ClickAt(ControlOf(button));
    EXPECT_EQ(cmd.GetButtonHit(button), 1);
}

// A callback receives only its own host, so the test hands over the second button here, before the
// first click.
std::uintptr_t g_other = 0;
// SendMessage returns only when the click has been handled, so the second button is clicked while
// the first one's callback is still running.
void ClickOther(std::uintptr_t host) {
    test::GadgetFixture::Record(host);
    win::SendMessage(test::GadgetFixture::ControlOf(g_other), win::BM_CLICK, 0, 0);
}

TEST_F(ButtonGadget, AClickInsideACallbackCountsButRaisesNoSecondCallback) {
    const std::uintptr_t first = MakeButton();
    g_other = MakeButton();
    cmd.SetButtonCallback(first, reinterpret_cast<void*>(&ClickOther));
    cmd.SetButtonCallback(g_other, RecordCallback());
    ClickAt(ControlOf(first));
    // The second button has a recording callback of its own, so a nested callback would show as a
    // second entry. Its click is still counted, as the next check shows.
    EXPECT_EQ(Calls(), std::vector<std::uintptr_t>{first});
    EXPECT_EQ(cmd.GetButtonHit(g_other), 1);
    EXPECT_EQ(cmd.GetButtonHit(first), 1);
}

TEST_F(ButtonGadget, CheckStatesLabelsAndRadiosInTheirOwnHosts) {
    const std::uintptr_t parent = H(Make(100, 100, 400, 300));
    const std::uintptr_t check = cmd.MakeCheckBoxWindow(100, 30, parent, 0);
    cmd.SetButtonCheck(check, 1);
    EXPECT_EQ(cmd.GetButtonCheck(check), 1);
    // 256 is 0x100, whose low byte is 0, so this clears the check.
    cmd.SetButtonCheck(check, 256);
    EXPECT_EQ(cmd.GetButtonCheck(check), 0);
    win::SendMessage(ControlOf(check), win::BM_SETCHECK, win::BST_INDETERMINATE, 0);
    EXPECT_EQ(cmd.GetButtonCheck(check), 1);  // indeterminate counts as set
    ClickAt(ControlOf(check));                // an automatic check box toggles to clear from there
    EXPECT_EQ(cmd.GetButtonCheck(check), 0);
    ClickAt(ControlOf(check));
    EXPECT_EQ(cmd.GetButtonCheck(check), 1);

    EXPECT_EQ(Text([&] {
                  char* text = nullptr;
                  cmd.GetButtonText(&text, check);
                  return text;
              }()),
              "");
    cmd.SetButtonText(check, "Sound on");
    char* label = nullptr;
    cmd.GetButtonText(&label, check);
    EXPECT_EQ(Text(label), "Sound on");

    // Each radio button is alone in its host: checking one leaves the other checked.
    const std::uintptr_t a = cmd.MakeRadioButtonWindow(100, 30, parent, 0);
    const std::uintptr_t b = cmd.MakeRadioButtonWindow(100, 30, parent, 0);
    // Moves the second radio button's host to the parent's left edge, 100 pixels down, so that it
    // does not cover the first and take its click. The zero width and height are ignored because
    // of SWP_NOSIZE.
    win::SetWindowPos(Hwnd(WindowFromHandle(b)), nullptr, 0, 100, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    ClickAt(ControlOf(a));
    ClickAt(ControlOf(b));
    EXPECT_EQ(cmd.GetButtonCheck(a), 1);
    EXPECT_EQ(cmd.GetButtonCheck(b), 1);
    EXPECT_EQ(cmd.GetButtonHit(a), 1);
}

// Records before it kills, so the test can tell that the callback ran even though the kill is
// refused.
void KillHost(std::uintptr_t host) {
    test::GadgetFixture::Record(host);
    KillQuonWindow(WindowFromHandle(host));
}
void KillParent(std::uintptr_t host) {
    test::GadgetFixture::Record(host);
    // Takes the parent from the host's own record; killing it would take the host along.
    KillQuonWindow(WindowFromHandle(host)->parent);
}

TEST_F(ButtonGadget, ACallbackCannotKillItsHostOrTheHostsParentButALaterKillCan) {
    struct Case {
        const char* what;
        void (*callback)(std::uintptr_t);
    } cases[] = {{"its host", &KillHost}, {"the host's parent", &KillParent}};
    for (const Case& c : cases) {
        const std::uintptr_t parent = H(Make(100, 100, 300, 200));
        const std::uintptr_t button = MakeButton(0, parent);
        // Read while the gadget is certain to exist; after the last kill only the number is left
        // to look it up by.
        const std::int32_t id = static_cast<Gadget*>(WindowFromHandle(button)->hostedControl)->guiId;
        cmd.SetButtonCallback(button, reinterpret_cast<void*>(c.callback));
        // The recorded calls carry over from one case to the next, so each case starts with an
        // empty list.
        Calls().clear();
        ClickAt(ControlOf(button));
        EXPECT_EQ(Calls().size(), 1u) << c.what;
        // The host is inside its window procedure while the callback runs: the kill is refused.
        EXPECT_TRUE(host::IsLiveRecord(button, host::HandleType::Window)) << c.what;
        EXPECT_TRUE(host::IsLiveRecord(parent, host::HandleType::Window)) << c.what;
        EXPECT_NE(LookupGuiId(id), nullptr) << c.what;
        EXPECT_EQ(cmd.GetButtonHit(button), 1) << c.what;
        // The same kill from outside any callback goes through, and the button's host and its
        // gadget id go with the parent.
        KillQuonWindow(WindowFromHandle(parent));
        EXPECT_FALSE(host::IsLiveRecord(button, host::HandleType::Window)) << c.what;
        EXPECT_EQ(LookupGuiId(id), nullptr) << c.what;
    }
}

}  // namespace
}  // namespace orv::gui
