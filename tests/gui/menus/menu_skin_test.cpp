// The menu skin settings (stored per item, part and state), the images and fonts they and the
// items hold, and the owner-drawn look of an XP menu bar.

#include "gui/menus/menu_skin.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "gui/fonts/font_list.h"
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_painting.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_placement.h"
#include "tests/gui/menus/menu_fixture.h"
#include "tests/support/screen/scripted_person.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

namespace win = platform::win;
using MenuSkins = test::MenuFixture;

// Window images as the menus see them: the uses they hold and, for some, a bitmap form.
class ImageStandIn : public test::EngineRecorder {
 public:
    win::HBITMAP ImageBitmap(void* image) override {
        return bitmaps.count(image) != 0 ? reinterpret_cast<win::HBITMAP>(static_cast<char*>(image) + 1) : nullptr;
    }
    std::set<void*> bitmaps;
};

TEST_F(MenuSkins, SettingsAreStoredPerPartAndStateAndReadAsZeroWithoutThem) {
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t item = cmd.MakeMenuItem(root, "Item", 0);
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 1, 0), 0);
    EXPECT_EQ(cmd.GetMenuColorXP(item, 3, 2), 0);
    char* text = nullptr;
    cmd.GetMenuTxtXP(&text, item, 1, 0);
    ASSERT_NE(text, nullptr) << "an empty text, not a null one";
    EXPECT_STREQ(text, "");
    FreeEngineMemory(text);
    EXPECT_EQ(Item(item)->skin, nullptr) << "getters never create the settings";
    cmd.ClearMenuImgMaskXP(item, 1, 0);
    EXPECT_EQ(Item(item)->skin, nullptr);

    // Parts outside 1 to 5 and states outside 0 to 3 change nothing and read 0.
    for (auto [part, state] : {std::pair{0, 0}, {6, 0}, {1, 4}, {1, -1}}) {
        cmd.SetMenuColorXP(item, part, 0x123456, state);
        EXPECT_EQ(cmd.GetMenuColorXP(item, part, state), 0) << part << "/" << state;
    }
    EXPECT_EQ(Item(item)->skin, nullptr);

    cmd.SetMenuColorXP(item, 2, 0x00FF00, 3);
    cmd.SetMenuGradXP(item, 2, 0x111111, 0x222222, 3);
    cmd.SetMenuImgMaskXP(item, 2, 0xFF00FF, 3);
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 2, 3), 0x2 | 0x4 | 0x8);
    cmd.ClearMenuImgMaskXP(item, 2, 3);
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 2, 3), 0x2 | 0x4);
    EXPECT_EQ(cmd.GetMenuImgMaskXP(item, 2, 3), 0xFF00FF);
    EXPECT_EQ(cmd.GetMenuGradXP(item, 2, 0, 3), 0x111111);
    EXPECT_EQ(cmd.GetMenuGradXP(item, 2, 0x100, 3), 0x111111) << "only the low byte chooses";
    EXPECT_EQ(cmd.GetMenuGradXP(item, 2, 1, 3), 0x222222);
    EXPECT_EQ(cmd.GetMenuColorXP(item, 2, 3), 0x00FF00);
    EXPECT_EQ(cmd.GetMenuColorXP(item, 4, 3), 0) << "parts 2 and 4 are different slots";
    cmd.SetMenuFlagsXP(item, 5, 0x12345, 1);
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 5, 1), 0x2345) << "16 bits, other bits stored";
    cmd.SetMenuSizeXP(item, 5, 0x1FFFF, 1);
    EXPECT_EQ(cmd.GetMenuSizeXP(item, 5, 1), 0xFFFF) << "zero-extended";
    cmd.SetMenuImgModeXP(item, 4, 2, 0);
    cmd.SetMenuGradModeXP(item, 4, 3, 0);
    EXPECT_EQ(cmd.GetMenuImgModeXP(item, 4, 0), 2);
    EXPECT_EQ(cmd.GetMenuGradModeXP(item, 4, 0), 3);

    cmd.SetMenuTxtXP(item, 3, "hello", 0);
    cmd.GetMenuTxtXP(&text, item, 3, 0);
    EXPECT_STREQ(text, "hello");
    FreeEngineMemory(text);
    cmd.SetMenuTxtXP(item, 3, nullptr, 0);
    cmd.GetMenuTxtXP(&text, item, 3, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    FreeEngineMemory(text);
}

TEST_F(MenuSkins, ImagesAndFontsStayHeldUntilReplacedOrTheItemGoes) {
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "File", 0);
    const std::uintptr_t open = cmd.MakeMenuItem(file, "Open", 0);
    const std::uintptr_t font = cmd.LoadFont("Arial", 10, 0, 0);
    ASSERT_NE(font, 0u);
    {
        ImageStandIn images;
        images.bitmaps.insert(ImageAt(0));
        cmd.SetMenuImgXP(open, 1, ImageHandle(0), 0);
        EXPECT_EQ(cmd.GetMenuFlagsXP(open, 1, 0), 1);
        cmd.SetMenuImgXP(open, 1, ImageHandle(0), 0);
        EXPECT_EQ(images.imageUses[ImageAt(0)], 1) << "the same image changes nothing";
        cmd.SetMenuImgXP(open, 1, ImageHandle(1), 0);
        EXPECT_EQ(images.imageUses[ImageAt(0)], 0);
        EXPECT_EQ(images.imageUses[ImageAt(1)], 1);
        EXPECT_EQ(cmd.GetMenuImgXP(open, 1, 0), ImageHandle(1));

        // The item's own image: shown with its bitmap form, not held without one.
        const win::HMENU menu = reinterpret_cast<win::HMENU>(cmd.GetMenuItemControlHMENU(open));
        const win::UINT id = static_cast<win::UINT>(Item(open)->guiId);
        cmd.SetMenuItemImage(open, ImageHandle(0));
        win::MENUITEMINFO info{};
        info.fMask = win::MIIM_CHECKMARKS;
        win::GetMenuItemInfo(menu, id, 0, &info);
        EXPECT_EQ(info.hbmpChecked, images.ImageBitmap(ImageAt(0)));
        EXPECT_EQ(info.hbmpUnchecked, images.ImageBitmap(ImageAt(0)));
        EXPECT_EQ(images.imageUses[ImageAt(0)], 1);
        cmd.SetMenuItemImage(open, ImageHandle(1));
        win::GetMenuItemInfo(menu, id, 0, &info);
        EXPECT_EQ(info.hbmpChecked, nullptr) << "no bitmap form: no bitmaps";
        EXPECT_EQ(images.imageUses[ImageAt(0)], 0);
        EXPECT_EQ(images.imageUses[ImageAt(1)], 1) << "only the skin's use";
        cmd.SetMenuItemImage(open, ImageHandle(0));
        EXPECT_EQ(images.imageUses[ImageAt(0)], 1);

        cmd.SetMenuFontXP(open, 3, font, 0);
        cmd.KillFont(font);
        EXPECT_NE(FontFromHandle(font), nullptr) << "the skin still holds the font";
        EXPECT_EQ(cmd.GetMenuFontXP(open, 3, 0), font);

        cmd.KillMenuItem(file);
        EXPECT_EQ(images.imageUses[ImageAt(0)], 0) << "the item's kill gives back its image";
        EXPECT_EQ(images.imageUses[ImageAt(1)], 0) << "and its skin's";
        EXPECT_EQ(FontFromHandle(font), nullptr) << "the font's kill is carried out now";
    }
}

TEST_F(MenuSkins, AnXpMenuBarIsOwnerDrawnInTheSkinsColours) {
    CQuonWnd* window = Make(100, 100, 320, 160);
    cmd.SetMenuCreationXP(1);
    const std::uintptr_t root = cmd.MakeMenu();
    cmd.SetMenuCreationXP(0);
    const std::uintptr_t file = cmd.MakeMenuItem(root, "File", 0);
    const std::uintptr_t view = cmd.MakeMenuItem(root, "View", 0);
    const std::uintptr_t help = cmd.MakeMenuItem(root, "Help", 0);
    cmd.MakeMenuItem(file, "Open", 0);                  // the bar entry turns into an owner-drawn popup entry
    cmd.SetMenuColorXP(view, 1, 0x00E0FF, 0);           // a gold background
    cmd.SetMenuColorXP(view, 2, 0x0080C0, 0);           // an amber strip
    cmd.SetMenuGradXP(help, 1, 0xFFE0C0, 0x804000, 0);  // light to dark blue
    cmd.SetMenuColorXP(help, 3, 0xFFFFFF, 0);           // white text
    cmd.SetMenuItemActive(help, 1);
    cmd.SetWindowMenu(window->Handle(), root);
    win::PumpPendingMessages();

    const win::HMENU bar = win::GetMenu(Hwnd(window));
    for (int position = 0; position < 3; ++position)
        EXPECT_TRUE(win::GetMenuState(bar, static_cast<win::UINT>(position), win::MF_BYPOSITION) & win::MF_OWNERDRAW)
            << position;
    win::RECT outer{};
    win::GetWindowRect(Hwnd(window), &outer);
    auto surface = win::GetWindowSurface(Hwnd(window));
    ASSERT_TRUE(surface);
    auto pixel = [&](const win::RECT& cell, int dx, int dy) {
        const std::uint32_t v = surface->At(cell.left - outer.left + dx, cell.top - outer.top + dy);
        return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);  // the surface holds 0x00RRGGBB
    };
    const win::RECT plain = win::MenuBarItemRect(Hwnd(window), 0);
    const win::RECT gold = win::MenuBarItemRect(Hwnd(window), 1);
    const win::RECT gradient = win::MenuBarItemRect(Hwnd(window), 2);
    EXPECT_EQ(gold.right - gold.left, 100) << "the window procedure measures 100 wide";
    EXPECT_EQ(pixel(plain, kMenuStripWidth + 2, 1), 0xF7F3EFu) << "the default background";
    EXPECT_EQ(pixel(gold, 2, 2), 0x0080C0u) << "the strip";
    EXPECT_EQ(pixel(gold, 95, 2), 0x00E0FFu) << "the background";
    EXPECT_EQ(pixel(gradient, 95, 0), 0xFFE0C0u) << "the gradient's top";
    EXPECT_EQ(pixel(gradient, 95, gradient.bottom - gradient.top - 1), 0x804000u) << "and bottom";
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("xp_menu_bar.png")));
}

// An open XP popup menu is drawn by the window procedure from each entry's skin, in its normal and
// its highlighted state, and the entry chosen with the keys counts its hit.
TEST_F(MenuSkins, AnOpenXPMenuIsDrawnWithItsSkinAndItsChoiceCounts) {
    CQuonWnd* window = Make(100, 100, 320, 160);
    cmd.SetMenuCreationXP(1);
    const std::uintptr_t root = cmd.MakeMenu();
    cmd.SetMenuCreationXP(0);
    const std::uintptr_t file = cmd.MakeMenuItem(root, "File", 0);
    const std::uintptr_t open = cmd.MakeMenuItem(file, "Open", 0);
    const std::uintptr_t save = cmd.MakeMenuItem(file, "Save", 0);
    cmd.SetMenuColorXP(open, 1, 0x00E0FF, 0);  // gold
    cmd.SetMenuColorXP(open, 1, 0xC08040, 1);  // steel blue while highlighted
    win::PumpPendingMessages();
    // The pixel at the right end of the entry, away from the strip, the text and the frame.
    auto pixel = [](int position) {
        const win::HWND menu = win::OpenMenuWindow(0);
        auto surface = win::GetWindowSurface(menu);
        if (menu == nullptr || !surface) return 0xFFFFFFFFu;
        win::RECT outer{};
        win::GetWindowRect(menu, &outer);
        const win::RECT entry = win::OpenMenuEntryRect(0, position);
        const std::uint32_t v = surface->At(entry.right - outer.left - 5, (entry.top + entry.bottom) / 2 - outer.top);
        return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    };
    auto key = [](int scan) {
        return [scan] {
            win::InjectKeyDown(scan, scan != 0x1C);
            win::InjectKeyUp(scan, scan != 0x1C);
        };
    };
    {
        test::ScriptedPerson person({[&] {
                                         EXPECT_EQ(pixel(0), 0x00E0FFu) << "the skin's colour";
                                         EXPECT_EQ(pixel(1), 0xF7F3EFu) << "the default background";
                                     },
                                     key(0x50),  // down: Open highlighted
                                     [&] { EXPECT_EQ(pixel(0), 0xC08040u) << "the highlighted state's colour"; },
                                     key(0x50),  // down: Save
                                     [&] {
                                         EXPECT_EQ(pixel(0), 0x00E0FFu);
                                         auto surface = win::GetWindowSurface(win::OpenMenuWindow(0));
                                         ASSERT_TRUE(surface);
                                         EXPECT_TRUE(
                                             test::WriteSurfacePng(*surface, test::ScreenshotPath("xp_menu_open.png")));
                                     },
                                     key(0x1C)});  // Return
        cmd.MakeWindowPopupMenu(window->Handle(), file, 150, 150);
        EXPECT_TRUE(person.finished());
        EXPECT_EQ(person.overruns(), 0);
    }
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetMenuItemHitCount(save), 1);
    EXPECT_EQ(cmd.GetMenuItemHitCount(open), 0);
}

}  // namespace
}  // namespace orv::gui
