// Menus that a person follows with the mouse and keys: the menu bar opened by a press, popup menus,
// the menu windows they are shown in, and what reaches the owner. The person is a script of injected
// input run whenever the loop finds no message waiting.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/drawing_objects.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "tests/platform/win/window_test_support.h"
#include "tests/support/screen/scripted_person.h"

namespace orv::platform::win {
namespace {

using test::ScriptedPerson;
using window_tests::LoggedMessage;
using window_tests::WindowPixel;
using Steps = std::vector<std::function<void()>>;

// Keys by their scan codes.
struct Key {
    // Arrow keys share their scan codes with the numeric pad, so the extended flag has to travel
    // with the code to name the right key.
    int scan;
    bool extended;
};
constexpr Key kDown{0x50, true}, kUp{0x48, true}, kLeft{0x4B, true}, kRight{0x4D, true}, kReturn{0x1C, false},
    kEscape{0x01, false}, kS{0x1F, false}, kC{0x2E, false}, kAlt{0x38, false}, kF10{0x44, false}, kF{0x21, false},
    kE{0x12, false}, kH{0x23, false}, kQ{0x10, false};

// Builds a step and injects nothing yet: the key goes down and up when the script reaches it. The
// key is captured by value because the argument is gone by then.
std::function<void()> Press(Key key) {
    return [key] {
        InjectKeyDown(key.scan, key.extended);
        InjectKeyUp(key.scan, key.extended);
    };
}

// The key pressed and released while Alt is held.
std::function<void()> WithAlt(Key key) {
    // The order is what makes it an Alt combination: Alt goes down first and comes up last, so the
    // other key is pressed and released while Alt is held.
    return [key] {
        InjectKeyDown(kAlt.scan);
        InjectKeyDown(key.scan, key.extended);
        InjectKeyUp(key.scan, key.extended);
        InjectKeyUp(kAlt.scan);
    };
}

// The middle lies well away from an entry's edges, so a click there can't land on a neighbour. A
// rect from 100 to 161 gives 130, as the division drops the half.
POINT Middle(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// Level 0 is the menu opened first and level 1 a submenu opened from it. Positions count from 0
// and include the separator, so in File Close is 4 and Exit is 5. The rect is looked up when the
// step runs, since the menu is not open while the script is being built.
std::function<void()> MoveOnto(int level, int position) {
    return [=] {
        const POINT at = Middle(OpenMenuEntryRect(level, position));
        InjectMouseMove(at.x, at.y);
    };
}

// Looks the entry up as late as MoveOnto does, so the menu at that level must be open when the
// step runs.
std::function<void()> ClickOn(int level, int position) {
    return [=] {
        const POINT at = Middle(OpenMenuEntryRect(level, position));
        InjectClick(at.x, at.y);
    };
}

// Gives each test a fresh window with the same menu bar, and the means to click on that bar and to
// read which commands came out. The tests rely on the ids and positions built here, so adding or
// moving an entry changes what their scripts reach.
class MenuTracking : public window_tests::WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        // File: Open, Save, Recent > (One, Two), separator, Close (grayed), Exit. Edit: Cut, Copy.
        // Help is a command of the bar itself.
        recent = CreatePopupMenu();
        // Ids tell where a command came from: 10x is File, 11x its submenu, 20x Edit and 30x the
        // bar itself.
        AppendMenu(recent, MF_STRING, 111, "One");
        AppendMenu(recent, MF_STRING, 112, "Two");
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "&Open\tCtrl+O");
        AppendMenu(file, MF_STRING, 102, "&Save");
        // A submenu is attached by passing its handle where a command would pass its id, so the
        // inner menu has to be created before the outer one.
        AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING | MF_GRAYED, 103, "&Close");
        AppendMenu(file, MF_STRING, 104, "E&xit");
        // Kept local, as no test needs the handle: Edit is reached only through the bar.
        HMENU edit = CreatePopupMenu();
        AppendMenu(edit, MF_STRING, 201, "Cu&t");
        AppendMenu(edit, MF_STRING, 202, "&Copy");
        bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
        AppendMenu(bar, MF_STRING, 301, "&Help");
        window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{100, 100, 500, 400});
        SetMenu(window, bar);
        DrawMenuBar(window);
        PumpPendingMessages();
        // Creating the window and setting its menu may log messages of their own. Dropping them
        // lets a test count just what its script causes.
        ClearLog();
    }
    void TearDown() override {
        // Only the bar is destroyed by name: in Win32 DestroyMenu also takes the submenus attached
        // to the menu it is given.
        DestroyMenu(bar);
        WindowTest::TearDown();
    }

    // The commands that reached the window, once the messages waiting ran.
    std::vector<WPARAM> Commands() {
        // A choice is posted to the owner, so it may still sit in the queue when the script ends.
        // Without this pump the list could come back empty.
        PumpPendingMessages();
        std::vector<WPARAM> ids;
        for (const LoggedMessage& logged : Logged(WM_COMMAND))
            if (logged.hwnd == window) ids.push_back(logged.wParam);
        // The whole wParam is compared with the id. That works because a menu command has 0 in the
        // high word, where a control would put its notification code.
        return ids;
    }

    // The bar entry's rect is in screen coordinates, as the injected click needs. The step holds
    // the fixture by pointer, so it must run before the test ends.
    std::function<void()> ClickBar(int position) {
        return [this, position] {
            const POINT at = Middle(MenuBarItemRect(window, position));
            InjectClick(at.x, at.y);
        };
    }

    HMENU bar = nullptr, file = nullptr, recent = nullptr;
    HWND window = nullptr;
};

// Each case opens File with a click, follows it with keys alone, and compares the commands that
// reach the window. Afterwards no menu may be open and the mouse capture must be free, however the
// menu was left.
TEST_F(MenuTracking, AClickOnTheBarOpensItsMenuWhichTheKeysFollow) {
    // Some traces. Five Downs go Open, Save, Recent, Close, Exit: the separator is passed over but
    // the grayed Close is stopped at. Up from no highlight goes to Exit, a second Up to Close,
    // where Return does nothing and Escape is needed to close. Opening a submenu or a neighbouring
    // bar menu by key highlights its first entry, so Right on Recent and one Down reach Two, 112.
    // Left from File passes Help, which has no menu, and ends at Edit with Cut highlighted, 201.
    struct Case {
        const char* what;
        Steps keys;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"down twice and Return", {Press(kDown), Press(kDown), Press(kReturn)}, {102}},
        {"up goes round to the last entry", {Press(kUp), Press(kReturn)}, {104}},
        {"past the separator",
         {Press(kDown), Press(kDown), Press(kDown), Press(kDown), Press(kDown), Press(kReturn)},
         {104}},
        {"a grayed entry is not chosen", {Press(kUp), Press(kUp), Press(kReturn), Press(kEscape)}, {}},
        {"Escape closes", {Press(kDown), Press(kEscape)}, {}},
        {"right opens the submenu",
         {Press(kDown), Press(kDown), Press(kDown), Press(kRight), Press(kDown), Press(kReturn)},
         {112}},
        {"Escape closes the submenu only",
         {Press(kUp), Press(kUp), Press(kUp), Press(kReturn), Press(kEscape), Press(kUp), Press(kReturn)},
         {102}},
        {"right at a command opens the next bar menu", {Press(kRight), Press(kDown), Press(kReturn)}, {202}},
        {"left goes round to the last bar menu", {Press(kLeft), Press(kReturn)}, {201}},
        {"a mnemonic chooses", {Press(kS)}, {102}},
        {"a mnemonic of a submenu opens it", {[] { InjectCharacter('R'); }, Press(kReturn)}, {111}},
        {"a mnemonic in the next bar menu", {Press(kRight), Press(kC)}, {202}},
    };
    for (const Case& c : cases) {
        ClearLog();
        Steps steps{ClickBar(0), [&] {
                        EXPECT_NE(OpenMenuWindow(0), nullptr) << c.what;
                        // A menu opened by the mouse starts without a highlight, which is why the
                        // first Down in a case lands on entry 0 and not on entry 1.
                        EXPECT_EQ(OpenMenuHighlight(0), -1) << c.what << ": nothing highlighted yet";
                    }};
        steps.insert(steps.end(), c.keys.begin(), c.keys.end());
        {
            // The person lives only inside these braces, so it is gone before Commands pumps the
            // queue below.
            ScriptedPerson person(steps);
            person.RunScript();
            EXPECT_EQ(person.overruns(), 0) << c.what << ": the menu closed";
        }
        EXPECT_EQ(Commands(), c.commands) << c.what;
        EXPECT_EQ(OpenMenuWindow(0), nullptr) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        // Moving to a neighbouring bar menu or into a submenu stays within one tracking, so the
        // owner is told once and not once per menu.
        EXPECT_EQ(Logged(WM_INITMENU).size(), 1u) << c.what;
    }
}

// The bar selected from the keyboard: Alt or F10 alone selects its first entry with no menu open;
// Alt with a mnemonic opens that entry's menu at once, its first entry highlighted.
TEST_F(MenuTracking, TheKeyboardSelectsTheBarAndOpensItsMenus) {
    // Builds a step that reads one pixel of the bar, one in from the entry's top left corner and
    // so clear of its text. Subtracting the window's corner turns screen into window coordinates:
    // with the window at 100, an entry starting at 104 is read at x 5. The arguments are copied,
    // since the step runs long after this call returned.
    auto barShows = [this](int position, bool highlighted, const char* what) {
        return [=, this] {
            RECT frame{};
            GetWindowRect(window, &frame);
            const RECT entry = MenuBarItemRect(window, position);
            EXPECT_EQ(WindowPixel(window, entry.left - frame.left + 1, entry.top - frame.top + 1) ==
                          GetSysColor(COLOR_HIGHLIGHT),
                      highlighted)
                << what << ": bar entry " << position;
        };
    };
    // Checks that the menu at level 0 is open and which position in it is highlighted. It does not
    // tell which bar entry the menu belongs to; the command that follows shows that.
    auto menuShows = [](int highlight, const char* what) {
        return [=] {
            EXPECT_NE(OpenMenuWindow(0), nullptr) << what << ": a menu is open";
            EXPECT_EQ(OpenMenuHighlight(0), highlight) << what;
        };
    };
    auto noMenu = [](const char* what) {
        return [=] { EXPECT_EQ(OpenMenuWindow(0), nullptr) << what << ": no menu is open"; };
    };
    // Here Left from File goes to Help, 301, since with no menu open a plain command of the bar
    // can be selected too. In the F10 case Right selects Edit, Return opens it with Cut
    // highlighted and Down moves on to Copy, 202. Escape in a menu goes back one stage only: File
    // stays selected on the bar, so Right and Down then open Edit, and Return gives 201.
    struct Case {
        const char* what;
        Steps steps;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"Alt alone selects the bar, Down opens its menu",
         {Press(kAlt), barShows(0, true, "Alt"), noMenu("Alt"), Press(kDown), menuShows(0, "Down"), Press(kDown),
          Press(kReturn)},
         {102}},
        {"F10 selects the bar, Right moves along it",
         {Press(kF10), barShows(0, true, "F10"), Press(kRight), barShows(0, false, "Right"), barShows(1, true, "Right"),
          noMenu("Right"), Press(kReturn), menuShows(0, "Return"), Press(kDown), Press(kReturn)},
         {202}},
        {"Left goes round to a command of the bar, which Return chooses",
         {Press(kF10), Press(kLeft), Press(kReturn)},
         {301}},
        {"Escape leaves the bar", {Press(kF10), Press(kEscape), barShows(0, false, "Escape")}, {}},
        {"Alt or F10 again leaves it",
         {Press(kAlt), Press(kF10), barShows(0, false, "F10"), Press(kF10), Press(kAlt)},
         {}},
        {"a typed mnemonic opens its entry", {Press(kF10), Press(kE), menuShows(0, "E"), Press(kReturn)}, {201}},
        {"Alt+F opens File with Open highlighted", {WithAlt(kF), menuShows(0, "Alt+F"), Press(kReturn)}, {101}},
        {"Alt+E and a mnemonic in its menu", {WithAlt(kE), Press(kC)}, {202}},
        {"Alt+H chooses the bar's command", {WithAlt(kH)}, {301}},
        {"Escape in the menu goes back to the bar",
         {WithAlt(kF), Press(kEscape), noMenu("Escape"), barShows(0, true, "Escape"), Press(kRight), Press(kDown),
          Press(kReturn)},
         {201}},
        {"Alt in an open menu closes everything",
         {WithAlt(kF), Press(kAlt), noMenu("Alt"), barShows(0, false, "Alt")},
         {}},
        {"Alt with a letter no entry has opens nothing",
         {WithAlt(kQ), noMenu("Alt+Q"), barShows(0, false, "Alt+Q")},
         {}},
        {"Alt held while another key is pressed is no tap",
         {[] {
              // Alt selects the bar only when it is pressed and released with nothing in between.
              // Left goes down before Alt comes up, so the release must leave the bar alone.
              InjectKeyDown(kAlt.scan);
              InjectKeyDown(kLeft.scan, true);
              InjectKeyUp(kLeft.scan, true);
              InjectKeyUp(kAlt.scan);
          },
          barShows(0, false, "Alt+Left")},
         {}},
    };
    // No click comes first in these cases, so the window is made active and given the focus here
    // for the injected keys to reach it.
    SetActiveWindow(window);
    SetFocus(window);
    for (const Case& c : cases) {
        ClearLog();
        {
            ScriptedPerson person(c.steps);
            person.RunScript();
            // Many of the checks are steps of the script itself. A step that never ran would check
            // nothing, so the script must be seen to reach its end.
            EXPECT_TRUE(person.finished()) << c.what;
            EXPECT_EQ(person.overruns(), 0) << c.what << ": the menus closed";
        }
        EXPECT_EQ(Commands(), c.commands) << c.what;
        EXPECT_EQ(OpenMenuWindow(0), nullptr) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
}

// The same bar followed with the mouse. Resting on Recent is enough to open its submenu at level
// 1, and going to another entry of File closes it again.
TEST_F(MenuTracking, TheMouseOpensSubmenusAndChoosesOnTheBar) {
    struct Case {
        const char* what;
        // Clicking the grayed Close, position 4, neither chooses nor closes, so that case needs an
        // Escape to end. A second press on File closes its menu with no command, while a press on
        // Help chooses 301 whether or not a menu is open.
        Steps steps;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"hover opens a submenu, a click chooses in it",
         {ClickBar(0), MoveOnto(0, 2), [] { EXPECT_NE(OpenMenuWindow(1), nullptr); }, MoveOnto(1, 1), ClickOn(1, 1)},
         {112}},
        {"moving to another entry closes the submenu",
         {ClickBar(0), MoveOnto(0, 2), MoveOnto(0, 0), [] { EXPECT_EQ(OpenMenuWindow(1), nullptr); }, Press(kReturn)},
         {101}},
        {"a click on a grayed entry chooses nothing", {ClickBar(0), ClickOn(0, 4), Press(kEscape)}, {}},
        {"moving along the bar opens the next menu",
         {ClickBar(0),
          [this] {
              // Only a move, with no press: while File is open, reaching Edit on the bar swaps the
              // menus. Level 0 is then Edit's menu, so the click on its position 0 gives Cut, 201.
              const POINT at = Middle(MenuBarItemRect(window, 1));
              InjectMouseMove(at.x, at.y);
          },
          ClickOn(0, 0)},
         {201}},
        {"a press on the open entry closes it", {ClickBar(0), ClickBar(0)}, {}},
        {"a press on a command of the bar chooses it", {ClickBar(0), ClickBar(2)}, {301}},
        {"a command of the bar is chosen by a click", {ClickBar(2)}, {301}},
    };
    for (const Case& c : cases) {
        ClearLog();
        {
            ScriptedPerson person(c.steps);
            person.RunScript();
            EXPECT_EQ(person.overruns(), 0) << c.what << ": the menu closed";
        }
        EXPECT_EQ(Commands(), c.commands) << c.what;
        EXPECT_EQ(OpenMenuWindow(0), nullptr) << c.what;
    }
}

// TrackPopupMenu runs its own loop and returns once the menu is gone, so these scripts are not
// started with RunScript: the person only has to exist before the call.
TEST_F(MenuTracking, APopupMenuIsChosenFromWithTheMouseOrClosedByAClickOutside) {
    struct Case {
        const char* what;
        Steps steps;
        // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu closes without a
        // choice.
        UINT chosen;
    } cases[] = {
        {"a click on an entry", {ClickOn(0, 1)}, 102},
        {"a drag onto an entry and its release",
         {[] { InjectMouseButton(0, true); }, MoveOnto(0, 5), [] { InjectMouseButton(0, false); }},
         104},
        // The release of the press that opened the menu, over an entry the mouse never went to.
        {"a release alone chooses nothing",
         {[] {
              // SetCursorPos puts the cursor over Open without the injected move that a drag has.
              // The release must then choose nothing and leave the menu open for the Escape that
              // follows.
              const POINT at = Middle(OpenMenuEntryRect(0, 0));
              SetCursorPos(at.x, at.y);
              InjectMouseButton(0, false);
          },
          Press(kEscape)},
         0},
        {"a click outside, on the window", {[] { InjectClick(120, 380); }}, 0},
        {"a right click outside", {[] { InjectClick(120, 380, 1); }}, 0},
    };
    for (const Case& c : cases) {
        ClearLog();
        // Earlier cases leave the cursor elsewhere, so each starts again at the point where the
        // popup is opened. The clicks at 120, 380 lie inside the window but left of that point,
        // and so outside the menu.
        SetCursorPos(300, 200);
        UINT chosen = 0;
        {
            ScriptedPerson person(c.steps);
            chosen = static_cast<UINT>(TrackPopupMenu(file, TPM_RETURNCMD, 300, 200, 0, window, nullptr));
            EXPECT_TRUE(person.finished()) << c.what;
            EXPECT_EQ(person.overruns(), 0) << c.what;
        }
        EXPECT_EQ(chosen, c.chosen) << c.what;
        EXPECT_TRUE(Commands().empty()) << c.what << ": returned, not posted";
        // The click that closes the menu is used up by it: the window underneath must not see a
        // button go down, with either button.
        EXPECT_TRUE(Logged(WM_LBUTTONDOWN).empty()) << c.what << ": no click reaches the window";
        EXPECT_TRUE(Logged(WM_RBUTTONDOWN).empty()) << c.what;
    }

    // Without TPM_RETURNCMD the choice is posted to the owner.
    ClearLog();
    {
        // Down highlights Open and Return chooses it. Without the flag the return value only tells
        // success, and the id 101 arrives as a command.
        ScriptedPerson person({Press(kDown), Press(kReturn)});
        EXPECT_TRUE(TrackPopupMenu(file, 0, 300, 200, 0, window, nullptr));
    }
    EXPECT_EQ(Commands(), std::vector<WPARAM>{101});

    // A queued choice still wins over the person, who is not asked.
    QueueMenuChoice(104);
    {
        ScriptedPerson person({Press(kEscape)});
        EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 300, 200, 0, window, nullptr), 104);
        // The Escape is still waiting, which shows that the queued choice was returned without the
        // loop ever asking for input.
        EXPECT_FALSE(person.finished());
    }
}

// Compares pixels and rects at each stage of one script: just opened, first entry highlighted,
// owner-drawn entry highlighted, and closed again.
TEST_F(MenuTracking, AnOpenMenuIsDrawnInItsWindowAndTheBarShowsItsEntryOpen) {
    // The second entry of the bar's first menu is owner-drawn: the window measures and draws it.
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    // Only the type is named in the mask, so the entry keeps its id and can still be found as 102.
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_OWNERDRAW;
    ASSERT_TRUE(SetMenuItemInfo(file, 102, 0, &info));
    // A returned value answers the message in place of the window's usual handling; nullopt lets
    // it go on.
    SetHook([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The menu may be wider than this, for its other entries or its borders, so the width
            // is checked as a minimum. The height belongs to this entry alone and must come out as
            // exactly 30.
            measure->itemWidth = 300;
            measure->itemHeight = 30;
            return 1;
        }
        if (message == WM_DRAWITEM) {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The low bit of itemState is the selected state. Blue for selected and red otherwise
            // let a single pixel tell which state the owner was asked to draw.
            HBRUSH brush = CreateSolidBrush((draw->itemState & 1) ? RGB(0, 0, 200) : RGB(200, 0, 0));
            FillRect(draw->hDC, &draw->rcItem, brush);
            DeleteObject(brush);
            return 1;
        }
        return std::nullopt;
    });
    // Reads a pixel at half the entry's height, dx in from its left edge: 2 stays left of the text
    // and shows the background, 150 falls inside the area the owner fills.
    auto pixelOf = [](int level, int position, int dx) {
        HWND menu = OpenMenuWindow(level);
        RECT outer{};
        GetWindowRect(menu, &outer);
        const RECT entry = OpenMenuEntryRect(level, position);
        return WindowPixel(menu, entry.left - outer.left + dx, (entry.top + entry.bottom) / 2 - outer.top);
    };
    ScriptedPerson person({ClickBar(0),
                           [&] {
                               HWND menu = OpenMenuWindow(0);
                               // A failed ASSERT leaves only this step, not the test; it keeps the
                               // lines below from measuring a menu that isn't there.
                               ASSERT_NE(menu, nullptr);
                               RECT outer{};
                               GetWindowRect(menu, &outer);
                               const RECT bar0 = MenuBarItemRect(window, 0);
                               EXPECT_EQ(outer.left, bar0.left) << "below the bar entry";
                               EXPECT_EQ(outer.top, bar0.bottom);
                               EXPECT_GE(outer.right - outer.left, 300) << "as wide as the owner measures";
                               const RECT owned = OpenMenuEntryRect(0, 1);
                               EXPECT_EQ(owned.bottom - owned.top, 30);
                               EXPECT_EQ(pixelOf(0, 1, 150), RGB(200, 0, 0)) << "drawn by the owner";
                               EXPECT_EQ(pixelOf(0, 0, 2), GetSysColor(COLOR_MENU));
                               RECT frame{};
                               GetWindowRect(window, &frame);
                               EXPECT_EQ(WindowPixel(window, bar0.left - frame.left + 1, bar0.top - frame.top + 1),
                                         GetSysColor(COLOR_HIGHLIGHT))
                                   << "the open bar entry";
                           },
                           Press(kDown),
                           [&] {
                               EXPECT_EQ(OpenMenuHighlight(0), 0);
                               EXPECT_EQ(pixelOf(0, 0, 2), GetSysColor(COLOR_HIGHLIGHT)) << "highlighted";
                           },
                           Press(kDown),
                           [&] {
                               // Moving the highlight has to redraw both entries: Open goes back
                               // to the plain menu colour while Save is drawn again as selected.
                               EXPECT_EQ(pixelOf(0, 0, 2), GetSysColor(COLOR_MENU));
                               EXPECT_EQ(pixelOf(0, 1, 150), RGB(0, 0, 200)) << "drawn selected by the owner";
                           },
                           Press(kEscape)});
    person.RunScript();
    EXPECT_EQ(person.overruns(), 0);
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT bar0 = MenuBarItemRect(window, 0);
    EXPECT_EQ(WindowPixel(window, bar0.left - frame.left + 1, bar0.top - frame.top + 1), GetSysColor(COLOR_MENU))
        << "the bar entry is drawn closed again";
}

// The close is posted, so the menu's own loop picks it up and the owner is destroyed in the middle
// of tracking. No key or click follows to end the menu: it has to close by itself, and a loop that
// stayed would show as an overrun.
TEST_F(MenuTracking, TheMenusCloseWhenTheOwnerGoes) {
    ScriptedPerson person({ClickBar(0), [this] { PostMessage(window, WM_CLOSE, 0, 0); }});
    person.RunScript();
    EXPECT_EQ(person.overruns(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(OpenMenuWindow(0), nullptr);
}

}  // namespace
}  // namespace orv::platform::win
