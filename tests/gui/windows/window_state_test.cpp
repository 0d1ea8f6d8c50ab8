// The window state, flag and callback commands and the look commands, called through a program's
// validating entries: size state, showing, the modal state, the close protocol's flags, callbacks
// and custom data, each window's developer-data user pointer, title, title font and name, system
// buttons and the skin switch.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/engine_memory.h"
#include "gui/fonts/font_list.h"
#include "gui/windows/look/window_skin_switch.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_kill.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/host_state.h"
#include "host/binding/command_binder.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_text.h"
#include "tests/gui/windows/window_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Adds nothing to the shared window fixture; it only gives these tests a suite name of their own.
class WindowState : public test::WindowCommandFixture {};

// Each command must leave just one of the three states true and also bring a hidden window back
// into view. The rows run on the same window, so a row starts from the state the row before it
// left.
TEST_F(WindowState, SizeStateCommandsChangeTheStateAndShowTheWindow) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t w = H(window);
    EXPECT_TRUE(cmd.IsWindowRestored(w)) << "a new window is restored";
    EXPECT_FALSE(cmd.IsWindowMinimized(w));
    struct Step {
        const char* what;
        // A pointer to a member of the command table, so one loop can call three different
        // commands through the same entries a program uses.
        void (client::CommandCells::*command)(std::uintptr_t) const;
        bool restored, maximised, minimised;
    } steps[] = {
        {"minimise", &client::CommandCells::SetWindowMinimized, false, false, true},
        {"restore", &client::CommandCells::SetWindowRestored, true, false, false},
        {"maximise", &client::CommandCells::SetWindowMaximized, false, true, false},
        {"restore again", &client::CommandCells::SetWindowRestored, true, false, false},
    };
    for (const Step& s : steps) {
        // Hidden before each command, so that a visible window afterwards can only be the work of
        // the command under test. This window has no parent, so hiding works even in the row that
        // starts out maximised.
        cmd.SetWindowVisible(w, 0, 0);
        EXPECT_FALSE(cmd.GetWindowVisible(w)) << s.what;
        (cmd.*s.command)(w);
        EXPECT_TRUE(cmd.GetWindowVisible(w)) << s.what;
        EXPECT_EQ(cmd.IsWindowRestored(w) != 0, s.restored) << s.what;
        EXPECT_EQ(cmd.IsWindowMaximized(w) != 0, s.maximised) << s.what;
        EXPECT_EQ(cmd.IsWindowMinimized(w) != 0, s.minimised) << s.what;
    }
    KillQuonWindow(window);
}

// Among the children of one parent the maximised state passes from one to the other: maximising
// the second child must first restore the first. The maximised child also resists the hide
// command, while its restored sibling is hidden as usual.
TEST_F(WindowState, MaximisingAChildRestoresItsMaximisedSiblingAndHidingLeavesAMaximisedChildShown) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    CQuonWnd* first = Make(10, 10, 200, 150, parent);
    CQuonWnd* second = Make(40, 40, 200, 150, parent);
    cmd.SetWindowMaximized(H(first));
    ASSERT_TRUE(first->IsZoomed());
    cmd.SetWindowMaximized(H(second));
    EXPECT_FALSE(first->IsZoomed()) << "the other maximised child is restored first";
    EXPECT_TRUE(cmd.IsWindowRestored(H(first)));
    EXPECT_TRUE(second->IsZoomed());
    cmd.SetWindowMaximized(H(second));
    EXPECT_TRUE(second->IsZoomed()) << "the maximised child itself is only shown";

    cmd.SetWindowVisible(H(second), 0, 0);
    EXPECT_TRUE(cmd.GetWindowVisible(H(second))) << "a maximised child stays visible";
    cmd.SetWindowVisible(H(first), 0, 0);
    EXPECT_FALSE(cmd.GetWindowVisible(H(first)));
    // Showing a window shows its chain of maximised children.
    cmd.SetWindowVisible(H(parent), 0, 0);
    // Hidden with ShowWindow directly, because the visibility command would leave a maximised
    // child shown, as the checks above prove. Only this way can the next command be seen to bring
    // the child back.
    second->ShowWindow(win::SW_HIDE);
    cmd.SetWindowVisible(H(parent), 1, 0);
    EXPECT_TRUE(second->IsWindowVisible());
    KillQuonWindow(parent);
}

TEST_F(WindowState, OnlyATopLevelWindowBecomesModalAndItDisablesEveryOtherTopLevelWindow) {
    CQuonWnd* a = Make(0, 0, 100, 100);
    CQuonWnd* b = Make(200, 0, 100, 100);
    CQuonWnd* child = Make(5, 5, 50, 50, a);
    struct Case {
        const char* what;
        CQuonWnd* window;
        int on;
        // What holds after the row's command: whether a is modal, and whether the system windows
        // of a and b take input. The child is checked the same way in each row: it is not modal
        // and its own window stays enabled.
        bool aModal, aEnabled, bEnabled;
    } cases[] = {
        {"a child asking does nothing", child, 1, false, true, true},
        {"a top-level window", a, 1, true, true, false},
        {"again, nothing changes", a, 0x101, true, true, false},
        {"a child asking off does nothing", child, 0, true, true, false},
        {"off", a, 0, false, true, true},
    };
    // The rows build on each other and must keep their order. Window a becomes modal in the second
    // row and stays so through the repeated request, given as 0x101 with a low byte of 1, and
    // through the child's request, until the last row switches it off.
    for (const Case& c : cases) {
        cmd.SetWindowModal(H(c.window), c.on);
        EXPECT_EQ(cmd.GetWindowModal(H(a)) != 0, c.aModal) << c.what;
        EXPECT_FALSE(cmd.GetWindowModal(H(child))) << c.what;
        EXPECT_EQ(win::IsWindowEnabled(a->GetSafeHwnd()) != 0, c.aEnabled) << c.what;
        EXPECT_EQ(win::IsWindowEnabled(b->GetSafeHwnd()) != 0, c.bEnabled) << c.what;
        EXPECT_TRUE(win::IsWindowEnabled(child->GetSafeHwnd())) << c.what;
    }
    // With b modal, a is disabled. No command switches the modal state off before b is killed, so
    // a can only be enabled again by the kill itself.
    cmd.SetWindowModal(H(b), 1);
    KillQuonWindow(b);
    EXPECT_TRUE(win::IsWindowEnabled(a->GetSafeHwnd())) << "a modal window's end enables the others";
    KillQuonWindow(a);
}

// With auto-close on, writing the close flag sets the terminate flag whatever value is written:
// the first row writes 0 and still expects it. With auto-close off, even a 1 leaves the terminate
// flag alone.
TEST_F(WindowState, SettingTheCloseFlagWithAutoCloseOnAlsoSetsTheTerminateFlag) {
    struct Case {
        int autoClose, close;
        bool terminate;
    } cases[] = {{1, 0, true}, {1, 1, true}, {0, 1, false}, {0, 0, false}};
    CQuonWnd* window = Make(0, 0, 100, 100);
    const std::uintptr_t w = H(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "auto-close " << c.autoClose << ", close " << c.close);
        // Cleared for each row, so that a terminate flag set by the row before is not taken for
        // this row's result. Auto-close has to be in place before the close flag is written, since
        // it decides what that write does.
        cmd.SetWindowTerminateFlag(w, 0);
        cmd.SetWindowAutoCloseFlag(w, c.autoClose);
        EXPECT_EQ(cmd.GetWindowAutoCloseFlag(w), c.autoClose);
        cmd.SetWindowCloseFlag(w, c.close);
        EXPECT_EQ(cmd.GetWindowCloseFlag(w), c.close);
        EXPECT_EQ(cmd.GetWindowTerminateFlag(w) != 0, c.terminate);
    }
    // 0x100 is not zero as a whole number, but its low byte is, so the flag must stay off.
    cmd.SetWindowTerminateFlag(w, 0x100);
    EXPECT_EQ(cmd.GetWindowTerminateFlag(w), 0) << "switches count by their low byte";
    KillQuonWindow(window);
}

// The test compares only the addresses of these functions and does not call them, so the bodies
// can be empty.
void Callback1(std::uintptr_t) {}
void Callback2(std::uintptr_t) {}
void Modify(std::uintptr_t, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t) {}

// Each value must come back from its getter exactly as it was stored, with nothing cut off or
// mixed up between the callbacks.
TEST_F(WindowState, CallbacksCustomDataAndTheSystemWindowAreKeptAsGiven) {
    CQuonWnd* window = Make(0, 0, 100, 100);
    const std::uintptr_t w = H(window);
    // The two addresses alternate over the four commands below, so mixing up close with restore,
    // or minimise with maximise, would give back the wrong one.
    void* f1 = reinterpret_cast<void*>(&Callback1);
    void* f2 = reinterpret_cast<void*>(&Callback2);
    cmd.SetWindowCloseCallback(w, f1);
    cmd.SetWindowRestoreCallback(w, f2);
    cmd.SetWindowMinimizeCallback(w, f1);
    cmd.SetWindowMaximizeCallback(w, f2);
    cmd.SetWindowModifyCallback(w, reinterpret_cast<void*>(&Modify));
    EXPECT_EQ(cmd.GetWindowCloseCallback(w), reinterpret_cast<std::uintptr_t>(f1));
    EXPECT_EQ(cmd.GetWindowRestoreCallback(w), reinterpret_cast<std::uintptr_t>(f2));
    EXPECT_EQ(cmd.GetWindowMinimizeCallback(w), reinterpret_cast<std::uintptr_t>(f1));
    EXPECT_EQ(cmd.GetWindowMaximizeCallback(w), reinterpret_cast<std::uintptr_t>(f2));
    EXPECT_EQ(cmd.GetWindowModifyCallback(w), reinterpret_cast<std::uintptr_t>(&Modify));
    // Reads the window's field itself, so a setter and a getter that agreed on a wrong place would
    // still be noticed.
    EXPECT_EQ(window->closeCallback, &Callback1);
    // A null pointer takes a callback away and reads back as 0. The other callbacks are cleared
    // too, so the window holds none when it is killed at the end.
    cmd.SetWindowCloseCallback(w, nullptr);
    EXPECT_EQ(cmd.GetWindowCloseCallback(w), 0u);
    cmd.SetWindowRestoreCallback(w, nullptr);
    cmd.SetWindowMinimizeCallback(w, nullptr);
    cmd.SetWindowMaximizeCallback(w, nullptr);
    cmd.SetWindowModifyCallback(w, nullptr);

    // Custom data holds a whole address.
    const std::uintptr_t data = std::uintptr_t{0x12345678} << 16 | 0x9ABC;
    // The value is 0x123456789ABC, which needs more than 32 bits. A store that kept only 32 bits
    // would give back 0x56789ABC.
    cmd.SetWindowCustomData(w, data);
    EXPECT_EQ(cmd.GetWindowCustomData(w), data);

    // Both slots of GetWindowHWND give the system window.
    const auto hwnd = reinterpret_cast<std::uintptr_t>(window->GetSafeHwnd());
    EXPECT_EQ(cmd.GetWindowHWND_1584(w), hwnd);
    EXPECT_EQ(cmd.GetWindowHWND(w), hwnd);

    // This setting lies in the host state shared by the whole process, and its commands take no
    // window. The value found here is put back below, so that later tests don't inherit the
    // change.
    const bool saved = host::Host().pauseOnSizeMove;
    cmd.SetWindowPauseOnSizeMove(0);
    EXPECT_FALSE(cmd.GetWindowPauseOnSizeMove());
    EXPECT_FALSE(host::Host().pauseOnSizeMove);
    cmd.SetWindowPauseOnSizeMove(1);
    EXPECT_TRUE(cmd.GetWindowPauseOnSizeMove());
    host::Host().pauseOnSizeMove = saved;
    KillQuonWindow(window);
}

// Developer-data cell 25 is a user pointer of each window: a window answers what was stored with
// it, whatever was stored with another; for anything that is no window nothing is kept.
TEST_F(WindowState, DeveloperDataCell25KeepsAUserPointerForEachWindow) {
    constexpr std::int32_t kCell = host::kWindowUserPointerCell;
    CQuonWnd* first = Make(0, 0, 100, 100);
    CQuonWnd* second = Make(200, 0, 100, 100);
    const std::uintptr_t pointer = std::uintptr_t{0x12345678} << 16 | 0x9ABC;
    // The pointer needs more than 32 bits, so the later read also shows that it is kept whole. The
    // second window is read before anything is stored with it, to show that the cell is not one
    // value shared by both.
    cmd.SetDeveloperData(kCell, pointer, H(first));
    EXPECT_EQ(cmd.GetDeveloperData(kCell, H(second)), 0u) << "nothing was stored with the second window";
    cmd.SetDeveloperData(kCell, 0x5678, H(second));
    EXPECT_EQ(cmd.GetDeveloperData(kCell, H(first)), pointer);
    EXPECT_EQ(cmd.GetDeveloperData(kCell, H(second)), 0x5678u);
    EXPECT_EQ(cmd.GetWindowCustomData(H(first)), 0u) << "the program's custom data is another value";

    // Neither value is the handle of a window made here. What is stored through them must read
    // back as 0, and the checks after the loop show that it did not land in one of the two windows
    // either.
    for (const std::uintptr_t none : {std::uintptr_t{0}, std::uintptr_t{0x5000}}) {
        cmd.SetDeveloperData(kCell, 0x1111, none);
        EXPECT_EQ(cmd.GetDeveloperData(kCell, none), 0u) << none;
    }
    EXPECT_EQ(cmd.GetDeveloperData(kCell, H(first)), pointer);
    EXPECT_EQ(cmd.GetDeveloperData(kCell, H(second)), 0x5678u);
    KillQuonWindow(first);
    KillQuonWindow(second);
}

// A text result as the program gets it: the block's text, "<none>" when no block was given.
std::string TextOf(char* block) {
    if (block == nullptr) return "<none>";
    std::string text(block);
    // The one who asks for a text owns its block and has to give it back to engine memory. The
    // text is copied out first, because the block can't be read after this call.
    FreeEngineMemory(block);
    return text;
}

// Asks the system window for its caption without going through the title commands, which may
// answer from the kept title instead. The buffer takes 299 characters and the closing null, and
// starts out zeroed, so an empty caption gives an empty string.
std::string Caption(const CQuonWnd* window) {
    char text[300] = {};
    win::GetWindowText(window->GetSafeHwnd(), text, sizeof text);
    return text;
}

// Where the title lives depends on two switches. With a title font and no skin, the caption is
// empty and the window keeps the text for itself; in the other combinations tried here the caption
// holds it. GetWindowTitle has to give the same text wherever it lies.
TEST_F(WindowState, TheTitleGoesToTheCaptionOrIsKeptForTheTitleFont) {
    CreateDefaultFonts();
    CQuonFont* font = MakeFontObject("Arial", 12, 0, 0);
    CQuonWnd* window = Make(0, 0, 300, 200);
    const std::uintptr_t w = H(window);
    char* result = nullptr;
    cmd.GetWindowTitle(&result, w);
    EXPECT_EQ(TextOf(result), "<none>") << "an empty caption gives no text";

    struct Step {
        const char* what;
        bool skin;
        bool font;
        const char* title;    // set when not null
        const char* caption;  // the system caption afterwards
        const char* read;     // GetWindowTitle
    } steps[] = {
        {"plain", false, false, "One", "One", "One"},
        {"a title font empties the caption", false, true, nullptr, "", "One"},
        {"a new title is kept for the font", false, true, "Two", "", "Two"},
        {"the skin shows the kept title", true, true, nullptr, "Two", "Two"},
        {"a skinned window's title is the caption", true, true, "Three", "Three", "Three"},
        {"the skin off keeps the caption for the font", false, true, nullptr, "", "Three"},
        {"without the font the kept title comes back", false, false, nullptr, "Three", "Three"},
    };
    // The rows are one continuous story, and each starts from the title the last one left. "Two"
    // is first kept with an empty caption and moves into the caption when the skin comes on;
    // "Three" goes straight to the caption, is kept when the skin goes off, and returns to the
    // caption when the font is removed.
    for (const Step& s : steps) {
        // The font command runs only when the row changes the font. The font and the skin come
        // before the title, so that a new title is stored under the row's own switches.
        if (s.font != (window->titleFont != nullptr)) cmd.SetWindowTitleFont(w, s.font ? font->Handle() : 0);
        cmd.SetWindowIsXP(w, s.skin);
        if (s.title != nullptr) cmd.SetWindowTitle(w, s.title);
        EXPECT_EQ(Caption(window), s.caption) << s.what;
        // Cleared because the block from the last read has already been freed. A call that gives
        // no text would otherwise leave the old address here, and TextOf would read it.
        result = nullptr;
        cmd.GetWindowTitle(&result, w);
        EXPECT_EQ(TextOf(result), s.read) << s.what;
    }
    EXPECT_EQ(cmd.GetWindowTitleFont(w), 0u);

    // The window holds a use of its title font: a kill waits for the window to go.
    cmd.SetWindowTitleFont(w, font->Handle());
    EXPECT_EQ(cmd.GetWindowTitleFont(w), font->Handle());
    // Counted while the window holds the font. The count must be unchanged after the font is
    // killed and drop by one only when the window goes.
    const std::size_t fonts = FontCount();
    KillFontObject(font);
    EXPECT_EQ(FontCount(), fonts) << "held by the window";
    KillQuonWindow(window);
    EXPECT_EQ(FontCount(), fonts - 1) << "the window's end releases it";
    FreeAllFonts();
}

// Of the 300 characters given, 255 are kept, which with the closing null fill 256 bytes. Unlike an
// empty title, a name that was never set still gives a block, one with an empty text in it.
TEST_F(WindowState, TheNameKeeps255CharactersInA256ByteBlock) {
    CQuonWnd* window = Make(0, 0, 100, 100);
    char* result = nullptr;
    cmd.GetWindowName(&result, H(window));
    EXPECT_EQ(TextOf(result), "") << "no name yet: an empty text";
    const std::string long_(300, 'n');
    cmd.SetWindowName(H(window), long_.c_str());
    result = nullptr;
    cmd.GetWindowName(&result, H(window));
    EXPECT_EQ(TextOf(result), std::string(255, 'n'));
    KillQuonWindow(window);
}

TEST_F(WindowState, SystemButtonsFollowTheSkinAndTheSkinSwitchPutsThemBack) {
    test::EngineRecorder engine;
    CQuonWnd* window = Make(0, 0, 300, 200);
    const std::uintptr_t w = H(window);
    // Packs the window's style bits the way the button commands number them: 1 for the system
    // menu, 2 for the minimise box and 4 for the maximise box. So 7 means all three and 6 all but
    // the system menu.
    auto styleButtons = [&] {
        const win::DWORD style = window->GetStyle();
        return ((style & win::WS_SYSMENU) ? 1 : 0) | ((style & win::WS_MINIMIZEBOX) ? 2 : 0) |
               ((style & win::WS_MAXIMIZEBOX) ? 4 : 0);
    };
    EXPECT_EQ(cmd.GetWindowHasSysButtons(w), 7);
    struct Step {
        const char* what;
        bool skin;
        int bits;      // asked for, -1: the system menu switched off with SetWindowHasSysMenu
        int reported;  // GetWindowHasSysButtons
        int styles;    // what the window's styles hold
    } steps[] = {
        {"plain, minimise box only", false, 2, 2, 2},
        {"plain, everything", false, 7, 7, 7},
        {"skinned: the system menu is the skin's", true, 7, 7, 6},
        {"skinned, system menu off", true, -1, 6, 6},
        {"skinned, system menu alone", true, 1, 1, 0},
        {"the skin off puts the saved buttons back", false, 0x100 | 1, 1, 1},
    };
    // The skin is switched before the buttons are asked for. Under the skin the system menu is
    // reported but left out of the styles: asking for 7 reports 7 while the styles hold 6, and
    // asking for 1 alone leaves the styles at 0.
    for (const Step& s : steps) {
        cmd.SetWindowIsXP(w, s.skin);
        EXPECT_EQ(cmd.GetWindowIsXP(w) != 0, s.skin) << s.what;
        // -1 goes through the system-menu command, and a plain value through the command for all
        // buttons. A value with 0x100 in it calls neither, so in the last row the skin switch
        // alone must turn styles of 0 back into 1.
        if (s.bits == -1)
            cmd.SetWindowHasSysMenu(w, 0);
        else if (!(s.bits & 0x100))
            cmd.SetWindowHasSysButtons(w, s.bits);
        EXPECT_EQ(cmd.GetWindowHasSysButtons(w), s.reported) << s.what;
        EXPECT_EQ(cmd.GetWindowHasSysMenu(w), s.reported & 1) << s.what;
        EXPECT_EQ(styleButtons(), s.styles) << s.what;
    }
    EXPECT_FALSE(engine.repainted.empty()) << "the skinned frame is drawn again";
    KillQuonWindow(window);
}

}  // namespace
}  // namespace orv::gui
