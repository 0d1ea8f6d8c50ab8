// The find and replace box through its commands: presses typed and clicked in the box reach the
// record and the callback; a second box replaces the first; closing; callbacks that close, replace
// or kill while a press is being reported.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gui/dialogs/quon_find_replace.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/mfc/win_thread.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/dialogs/find_dialog.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/windows/window.h"
#include "tests/gui/dialogs/dialog_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class FindReplaceBox : public test::DialogFixture {
 protected:
    void SetUp() override {
        DialogFixture::SetUp();
        owner = Make(300, 400, 300, 200);
    }
    win::HWND Box() const { return owner->findReplace != nullptr ? owner->findReplace->GetSafeHwnd() : nullptr; }
    std::string Search() {
        char* text = nullptr;
        cmd.GetFindReplaceSearch(&text, H(owner));
        return text != nullptr ? Text(text) : "<none>";
    }
    std::string Replacement() {
        char* text = nullptr;
        cmd.GetFindReplaceReplace(&text, H(owner));
        return text != nullptr ? Text(text) : "<none>";
    }

    CQuonWnd* owner = nullptr;
};

TEST_F(FindReplaceBox, TypedTextAndFindNextReachTheRecordAndTheCallbackWithTheOwner) {
    cmd.MakeFindReplaceBox(H(owner), 1);
    ASSERT_NE(Box(), nullptr);
    cmd.SetFindReplaceCallback(H(owner), RecordCallback());
    EXPECT_EQ(cmd.GetFindReplaceCallback(H(owner)), reinterpret_cast<std::uintptr_t>(RecordCallback()));
    EXPECT_EQ(cmd.IsFindReplaceOpen(H(owner)), 1);
    EXPECT_EQ(cmd.GetFindReplaceType(H(owner)), 1);
    // Before the first press the box reports down although it shows Up.
    EXPECT_EQ(win::SendMessage(win::GetDlgItem(Box(), win::kFindUp), win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
    EXPECT_EQ(cmd.IsFindReplaceSearchDown(H(owner)), 1);
    EXPECT_EQ(cmd.IsFindReplaceHit(H(owner)), 0);

    TypeInto(Box(), win::kFindWhat, "needle");
    ClickControl(Box(), win::kFindMatchCase);
    Shot(Box(), "dialog_find.png");
    ClickControl(Box(), win::kFindNext);
    EXPECT_EQ(Calls(), std::vector<std::uintptr_t>{H(owner)});
    EXPECT_EQ(Search(), "needle");
    EXPECT_EQ(cmd.IsFindReplaceSearchDown(H(owner)), 0);  // the box's Up
    EXPECT_EQ(cmd.IsFindReplaceMatchCase(H(owner)), 1);
    EXPECT_EQ(cmd.IsFindReplaceMatchWord(H(owner)), 0);
    EXPECT_EQ(cmd.IsFindReplaceHit(H(owner)), 1);
    EXPECT_EQ(cmd.IsFindReplaceHit(H(owner)), 0);  // read once

    ClickControl(Box(), win::kFindDown);
    ClickControl(Box(), win::kFindMatchWord);
    ClickControl(Box(), win::kFindNext);
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(cmd.IsFindReplaceSearchDown(H(owner)), 1);
    EXPECT_EQ(cmd.IsFindReplaceMatchWord(H(owner)), 1);

    // Closed by its Cancel button: no callback, the owner has no box.
    PressCancel(Box());
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(owner->findReplace, nullptr);
    EXPECT_EQ(cmd.IsFindReplaceOpen(H(owner)), 0);
    EXPECT_EQ(cmd.IsFindReplaceHit(H(owner)), 0);
    EXPECT_EQ(Search(), "<none>");
}

// The box is modeless: its Return and Escape reach it through the class library's message pump,
// which the program's own loop runs.
TEST_F(FindReplaceBox, ReturnInTheBoxFindsNextAndEscapeClosesItThroughTheClassLibrarysPump) {
    cmd.MakeFindReplaceBox(H(owner), 1);
    ASSERT_NE(Box(), nullptr);
    cmd.SetFindReplaceCallback(H(owner), RecordCallback());
    TypeInto(Box(), win::kFindWhat, "needle");
    platform::mfc::CWinThread loop;
    auto press = [&](int scanCode) {
        win::InjectKeyDown(scanCode);
        win::InjectKeyUp(scanCode);
        win::MSG msg{};
        while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_NOREMOVE)) loop.PumpMessage();
    };
    press(0x1C);  // Return: Find Next, the default button
    EXPECT_EQ(Calls(), std::vector<std::uintptr_t>{H(owner)});
    EXPECT_EQ(Search(), "needle");
    EXPECT_EQ(cmd.IsFindReplaceHit(H(owner)), 1);
    press(0x01);  // Escape: Cancel
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(owner->findReplace, nullptr);
}

TEST_F(FindReplaceBox, ReplaceBoxRecordsEachPressAndFindNextLeavesTheReplaceTextEmpty) {
    cmd.MakeFindReplaceBox(H(owner), 0);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(cmd.GetFindReplaceType(H(owner)), 2);
    TypeInto(Box(), win::kFindWhat, "old");
    TypeInto(Box(), win::kReplaceWith, "new");
    Shot(Box(), "dialog_replace.png");
    struct Case {
        int button;
        std::int32_t action;
        const char* replacement;
    };
    for (const Case& c :
         {Case{win::kReplaceOne, 2, "new"}, Case{win::kFindNext, 1, ""}, Case{win::kReplaceAllButton, 3, "new"}}) {
        ClickControl(Box(), c.button);
        EXPECT_EQ(cmd.IsFindReplaceHit(H(owner)), c.action);
        EXPECT_EQ(Search(), "old");
        EXPECT_EQ(Replacement(), c.replacement);
        EXPECT_EQ(cmd.IsFindReplaceSearchDown(H(owner)), 1);
    }
}

TEST_F(FindReplaceBox, SecondBoxReplacesTheFirstAndCloseLeavesNone) {
    CQuonWnd* other = Make(700, 400, 200, 100);
    cmd.CloseFindReplace(H(other));  // no box: nothing
    cmd.MakeFindReplaceBox(H(owner), 1);
    const win::HWND first = Box();
    cmd.MakeFindReplaceBox(H(owner), 0);
    EXPECT_FALSE(win::IsWindow(first));
    EXPECT_NE(Box(), nullptr);
    EXPECT_EQ(cmd.GetFindReplaceType(H(owner)), 2);
    // A null window makes nothing.
    cmd.MakeFindReplaceBox(0, 1);
    const win::HWND second = Box();
    cmd.CloseFindReplace(H(owner));
    EXPECT_FALSE(win::IsWindow(second));
    EXPECT_EQ(cmd.IsFindReplaceOpen(H(owner)), 0);
    EXPECT_EQ(cmd.GetFindReplaceType(H(owner)), 0);
    // A box goes with its owner.
    cmd.MakeFindReplaceBox(H(other), 1);
    const win::HWND third = other->findReplace->GetSafeHwnd();
    KillQuonWindow(other);
    EXPECT_FALSE(win::IsWindow(third));
}

// Callbacks that end the box that raised them, or try to kill its owner, while the press is being
// reported.
void CloseOwnBox(std::uintptr_t window) {
    test::GadgetFixture::Calls().push_back(window);
    CloseFindReplaceBox(*WindowFromHandle(window));
}
void ReplaceOwnBox(std::uintptr_t window) {
    test::GadgetFixture::Calls().push_back(window);
    CreateFindReplaceBox(WindowFromHandle(window), false);
}
void KillOwner(std::uintptr_t window) {
    test::GadgetFixture::Calls().push_back(window);
    KillQuonWindow(WindowFromHandle(window));
}

TEST_F(FindReplaceBox, CallbackMayCloseOrReplaceItsOwnBoxButNotKillItsOwner) {
    for (void (*callback)(std::uintptr_t) : {&CloseOwnBox, &ReplaceOwnBox, &KillOwner}) {
        Calls().clear();
        cmd.MakeFindReplaceBox(H(owner), 1);
        cmd.SetFindReplaceCallback(H(owner), reinterpret_cast<void*>(callback));
        const win::HWND box = Box();
        TypeInto(box, win::kFindWhat, "x");
        ClickControl(box, win::kFindNext);
        win::PumpPendingMessages();
        EXPECT_EQ(Calls().size(), 1u);
        EXPECT_EQ(win::IsWindow(box) != 0, callback == &KillOwner);
        if (callback == &ReplaceOwnBox) {
            ASSERT_NE(Box(), nullptr);
            EXPECT_EQ(cmd.GetFindReplaceType(H(owner)), 2);
            cmd.CloseFindReplace(H(owner));
        } else if (callback == &CloseOwnBox) {
            EXPECT_EQ(cmd.IsFindReplaceOpen(H(owner)), 0);
        } else {
            // The owner was inside its window procedure: the kill was refused, the box stays.
            ASSERT_NE(WindowFromHandle(H(owner)), nullptr);
            EXPECT_EQ(cmd.IsFindReplaceOpen(H(owner)), 1);
            EXPECT_EQ(cmd.IsFindReplaceHit(H(owner)), 1);
            cmd.CloseFindReplace(H(owner));
        }
    }
}

}  // namespace
}  // namespace orv::gui
