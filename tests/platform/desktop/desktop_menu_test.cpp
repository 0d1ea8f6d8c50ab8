// Menus with the real mouse and keyboard on a real display (Xvfb, no window manager): a menu of the
// bar opened by a click and chosen with the arrow keys and Return, a popup menu chosen with the
// mouse through a submenu, and one closed by a click outside it. While a menu is open the program's
// thread is in the menu's modal loop, so a second thread plays the person: it waits until the menu
// shows on the screen, then types and clicks with xdotool. A screenshot of the open menu is kept
// (desktop_menu_open.png in the build folder).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/drawing_objects.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/placement/window_placement.h"
#include "tests/platform/desktop/desktop_input_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::desktop::test {
namespace {

using win::POINT;
using win::RECT;

POINT Middle(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// The display's colour of a system colour (0x00RRGGBB).
std::uint32_t DisplayColour(int index) {
    const win::COLORREF colour = win::GetSysColor(index);
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

int g_picks = 0;
void Picked(std::uintptr_t) { ++g_picks; }

class DesktopMenus : public DesktopInput {
 protected:
    // Waits (up to 10 seconds, polling) for the condition; false when it never held.
    static bool WaitFor(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // On the person's thread: the open menu of the level is on the real screen, where the window
    // system put it. The person's own connection to the display reads it.
    static bool MenuShows(const orv::test::RealScreen& screen, int level) {
        const win::HWND menu = win::OpenMenuWindow(level);
        RECT rect{};
        if (menu == nullptr || !win::GetWindowRect(menu, &rect)) return false;
        for (const orv::test::RealScreen::XWindow& window : screen.MappedWindows())
            if (window.rect.left == rect.left && window.rect.top == rect.top && window.rect.right == rect.right &&
                window.rect.bottom == rect.bottom)
                return true;
        return false;
    }

    // Whether the entry shows highlighted on the real screen.
    static bool ShowsHighlighted(const orv::test::RealScreen& screen, int level, int position) {
        const RECT entry = win::OpenMenuEntryRect(level, position);
        if (entry.right <= entry.left) return false;
        const std::vector<std::uint32_t> pixels =
            screen.Read(RECT{entry.left + 2, entry.top + 2, entry.left + 3, entry.top + 3});
        return !pixels.empty() && pixels[0] == DisplayColour(win::COLOR_HIGHLIGHT);
    }

    // Runs `person` on a thread of its own with a connection of its own to the display, while this
    // thread runs `program` (which enters a menu's modal loop); waits for both.
    static void WithPerson(const std::function<void(const orv::test::RealScreen&)>& person,
                           const std::function<void()>& program) {
        std::thread other([&] {
            std::string problem;
            const std::unique_ptr<orv::test::RealScreen> screen = orv::test::RealScreen::Open(&problem);
            if (screen == nullptr) {
                ADD_FAILURE() << problem;
                Xdotool({"key", "Escape"});
                return;
            }
            person(*screen);
        });
        program();
        other.join();
    }

    // A menu of three entries under `parent`, the second with a submenu of two when asked.
    struct Menu {
        std::uintptr_t root = 0, first = 0, items[3] = {}, sub[2] = {};
    };
    static Menu MakeFileMenu(bool submenu) {
        Menu menu;
        menu.root = cmd.MakeMenu();
        menu.first = cmd.MakeMenuItem(menu.root, "&File", 0);
        const char* names[3] = {"&New", "&Open", "E&xit"};
        for (int i = 0; i < 3; ++i) {
            menu.items[i] = cmd.MakeMenuItem(menu.first, names[i], 0);
            cmd.SetMenuItemCallback(menu.items[i], reinterpret_cast<void*>(&Picked));
        }
        cmd.MakeMenuItem(menu.root, "&Edit", 0);
        if (submenu) {
            menu.sub[0] = cmd.MakeMenuItem(menu.items[1], "Recent one", 0);
            menu.sub[1] = cmd.MakeMenuItem(menu.items[1], "Recent two", 0);
            cmd.SetMenuItemCallback(menu.sub[1], reinterpret_cast<void*>(&Picked));
        }
        return menu;
    }
};

TEST_F(DesktopMenus, AMenuOfTheBarIsOpenedByAClickAndChosenWithTheKeys) {
    const std::uintptr_t window = ShownWindow(200, 150, 420, 260, "Menus");
    const Menu menu = MakeFileMenu(false);
    cmd.SetWindowMenu(window, menu.root);
    const win::HWND hwnd = HwndOf(window);
    ASSERT_TRUE(SyncUntil([&] { return win::MenuBarItemRect(hwnd, 0).right > 0; })) << "the bar is drawn";
    const RECT file = win::MenuBarItemRect(hwnd, 0);
    g_picks = 0;
    WithPerson(
        [&](const orv::test::RealScreen& screen) {
            if (!WaitFor([&] { return MenuShows(screen, 0); })) {
                ADD_FAILURE() << "the menu never showed on the screen";
                Xdotool({"key", "Escape"});
                return;
            }
            RECT shown{};
            win::GetWindowRect(win::OpenMenuWindow(0), &shown);
            EXPECT_EQ(shown.left, file.left) << "below its bar entry";
            EXPECT_EQ(shown.top, file.bottom);
            EXPECT_TRUE(Xdotool({"key", "Down", "Down"}));
            EXPECT_TRUE(WaitFor([&] { return ShowsHighlighted(screen, 0, 1); })) << "the second entry highlighted";
            // The window and its open menu, as the screen shows them.
            RECT all{};
            win::GetWindowRect(hwnd, &all);
            all.bottom = std::max(all.bottom, shown.bottom + 10);
            all.right = std::max(all.right, shown.right + 10);
            win::Surface shot(all.right - all.left, all.bottom - all.top);
            shot.pixels = screen.Read(all);
            EXPECT_TRUE(orv::test::WriteSurfacePng(shot, orv::test::ScreenshotPath("desktop_menu_open.png")));
            EXPECT_TRUE(Xdotool({"key", "Return"}));
        },
        [&] {
            ClickAt(Middle(file));
            EXPECT_TRUE(SyncUntil([] { return g_picks > 0; })) << "the choice reached the program";
        });
    EXPECT_EQ(cmd.GetMenuItemHitCount(menu.items[1]), 1) << "the second entry was chosen";
    EXPECT_EQ(cmd.GetMenuItemHitCount(menu.items[0]), 0);
    EXPECT_EQ(cmd.GetMenuItemHitCount(menu.items[2]), 0);
    EXPECT_EQ(win::OpenMenuWindow(0), nullptr);
    cmd.KillMenuItem(menu.root);
}

// Alt held while its mnemonic opens a menu of the bar. Showing the menu moves the display's keyboard
// focus to the menu's real window and back to the window's (SDL gives a window it shows the focus
// when no window manager runs), which SDL tells as releases of the keys held and presses again of
// the modifiers among them. The held Alt is no new press of Alt, which would leave the menus: the
// menu stays open after Alt's release, and O chooses Open in it.
TEST_F(DesktopMenus, AltHeldWhileItsMnemonicOpensAMenuLeavesItOpen) {
    const std::uintptr_t window = ShownWindow(200, 150, 420, 260, "Held Alt");
    const Menu menu = MakeFileMenu(false);
    cmd.SetWindowMenu(window, menu.root);
    const win::HWND hwnd = HwndOf(window);
    ASSERT_TRUE(SyncUntil([&] { return win::MenuBarItemRect(hwnd, 0).right > 0; })) << "the bar is drawn";
    const unsigned long real = RealWindow("Held Alt").id;
    ASSERT_TRUE(SyncUntil([&] { return screen_->FocusWindow() == real; })) << "the window has the keyboard";
    g_picks = 0;
    std::atomic<bool> done{false};
    WithPerson(
        [&](const orv::test::RealScreen& screen) {
            EXPECT_TRUE(Xdotool({"keydown", "alt"}));
            EXPECT_TRUE(Xdotool({"key", "f"}));
            const bool shown =
                WaitFor([&] { return MenuShows(screen, 0); }) && WaitFor([&] { return screen.FocusWindow() == real; });
            // The program takes the display's news of the focus's moves while Alt is still held.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(Xdotool({"keyup", "alt"}));
            EXPECT_TRUE(shown) << "Alt+F did not open the File menu, or it closed at once";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const bool open = MenuShows(screen, 0);
            EXPECT_TRUE(open) << "the menu closed while Alt was held or at its release";
            // Open chosen; else whatever loop is left (the bar, which a release of Alt alone selects) ends.
            EXPECT_TRUE(Xdotool(open ? std::vector<std::string>{"key", "o"}
                                     : std::vector<std::string>{"key", "Escape", "Escape"}));
            done = true;
        },
        [&] { SyncUntil([&] { return g_picks > 0 || done; }); });
    EXPECT_TRUE(SyncUntil([&] { return g_picks > 0; })) << "O did not choose Open";
    EXPECT_EQ(cmd.GetMenuItemHitCount(menu.items[1]), 1);
    EXPECT_EQ(win::OpenMenuWindow(0), nullptr);
    cmd.KillMenuItem(menu.root);
}

TEST_F(DesktopMenus, APopupMenuFollowsTheMouseAndAClickOutsideClosesIt) {
    const std::uintptr_t window = ShownWindow(300, 200, 420, 300, "Popups");
    const Menu menu = MakeFileMenu(true);
    const POINT at = OnScreen(window, 150, 40);

    // Through the submenu with the mouse.
    g_picks = 0;
    WithPerson(
        [&](const orv::test::RealScreen& screen) {
            if (!WaitFor([&] { return MenuShows(screen, 0); })) {
                ADD_FAILURE() << "the popup menu never showed";
                Xdotool({"key", "Escape"});
                return;
            }
            MoveTo(Middle(win::OpenMenuEntryRect(0, 1)));
            if (!WaitFor([&] { return MenuShows(screen, 1); })) {
                ADD_FAILURE() << "the submenu never opened";
                Xdotool({"key", "Escape", "Escape"});
                return;
            }
            ClickAt(Middle(win::OpenMenuEntryRect(1, 1)));
        },
        [&] { cmd.MakeWindowPopupMenu(window, menu.first, at.x, at.y); });
    EXPECT_TRUE(SyncUntil([] { return g_picks > 0; }));
    EXPECT_EQ(cmd.GetMenuItemHitCount(menu.sub[1]), 1);
    EXPECT_EQ(cmd.GetMenuItemHitCount(menu.sub[0]), 0);

    // A click outside the menu, on the window, chooses nothing.
    g_picks = 0;
    WithPerson(
        [&](const orv::test::RealScreen& screen) {
            if (!WaitFor([&] { return MenuShows(screen, 0); })) {
                ADD_FAILURE() << "the popup menu never showed";
                Xdotool({"key", "Escape"});
                return;
            }
            ClickAt(OnScreen(window, 20, 250));
        },
        [&] { cmd.MakeWindowPopupMenu(window, menu.first, at.x, at.y); });
    EXPECT_EQ(win::OpenMenuWindow(0), nullptr) << "closed";
    for (int step = 0; step < 20; ++step) Sync();
    EXPECT_EQ(g_picks, 0);
    for (const std::uintptr_t item : menu.items) EXPECT_EQ(cmd.GetMenuItemHitCount(item), 0);
    EXPECT_EQ(cmd.GetMenuItemHitCount(menu.sub[0]) + cmd.GetMenuItemHitCount(menu.sub[1]), 0);
    cmd.KillMenuItem(menu.root);
}

}  // namespace
}  // namespace orv::platform::desktop::test
