// The menu skin settings (stored per item, part and state), the images and fonts they and the
// items hold, and the owner-drawn look of an XP menu bar.

#include "gui/menus/menu_skin.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "gui/fonts/font_list.h"
#include "gui/fonts/quon_font.h"
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_painting.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/menus/menu_labels.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_placement.h"
#include "tests/gui/menus/menu_fixture.h"
#include "tests/support/screen/scripted_person.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Drives the menu skin commands and checks them in three ways: by reading settings back, by
// counting the uses of images and fonts, and by reading pixels of menus drawn on screen.
// ImageStandIn gives made-up bitmap handles for the counting, and SolidImages gives a real bitmap
// and passes the owner-draw calls on to the menu code. The bar test reads the window's surface
// after pending messages are handled. The popup tests hand their steps to a ScriptedPerson before
// opening the menu, because the checks have to run while it is open. Colours are compared as
// 0x00BBGGRR, so surface pixels are swapped first.
class MenuSkins : public test::MenuFixture {
 protected:
    // A menu made while SetMenuCreationXP is on: its entries are owner-drawn.
    std::uintptr_t MakeXpMenu() {
        // The setting only has to be on while the root is made. Entries added after it is switched
        // off are still owner-drawn, and other menus made later are not affected.
        cmd.SetMenuCreationXP(1);
        const std::uintptr_t root = cmd.MakeMenu();
        cmd.SetMenuCreationXP(0);
        return root;
    }
};

// Window images as the menus see them: the uses they hold and, for some, a bitmap form.
class ImageStandIn : public test::EngineRecorder {
 public:
    win::HBITMAP ImageBitmap(void* image) override {
        // The address plus one serves as a handle that is not null and differs from image to
        // image. It is only compared and must not be used for drawing. An image missing from the
        // set has no bitmap form.
        return bitmaps.count(image) != 0 ? reinterpret_cast<win::HBITMAP>(static_cast<char*>(image) + 1) : nullptr;
    }
    // The images that have a bitmap form. A test fills it before it sets the image on an item.
    std::set<void*> bitmaps;
};

// Window images whose bitmap form is a real bitmap of one colour.
class SolidImages : public test::EngineRecorder {
 public:
    SolidImages(int width, int height, win::COLORREF colour) {
        win::HDC screen = win::CreateCompatibleDC(nullptr);
        bitmap = win::CreateCompatibleBitmap(screen, width, height);
        win::HGDIOBJ old = win::SelectObject(screen, bitmap);
        win::RECT all{0, 0, width, height};
        win::HBRUSH brush = win::CreateSolidBrush(colour);
        win::FillRect(screen, &all, brush);
        win::DeleteObject(brush);
        // The old bitmap goes back before the context is deleted, so the new one is selected
        // nowhere and can later be drawn from and deleted.
        win::SelectObject(screen, old);
        win::DeleteDC(screen);
    }
    ~SolidImages() override { win::DeleteObject(bitmap); }
    // Each image handle gets the same bitmap. It stays owned by this object, so whoever receives
    // it must not delete it, and it must not be drawn after this object is gone.
    win::HBITMAP ImageBitmap(void*) override { return bitmap; }
    // The menus are drawn and measured as the engine does.
    void DrawOwnerDrawnMenuItem(void*, void* draw) override {
        // Owner-drawn entries are painted through this call, so the pixels the tests read come
        // from the real drawing code.
        gui::DrawOwnerDrawnMenuItem(*static_cast<win::DRAWITEMSTRUCT*>(draw));
    }
    void MeasureOwnerDrawnMenuItem(void*, void* measure) override {
        // Windows asks for an entry's size before it shows the menu, and the measuring code writes
        // the answer into this structure.
        gui::MeasureOwnerDrawnMenuItem(*static_cast<win::MEASUREITEMSTRUCT*>(measure));
    }
    win::HBITMAP bitmap = nullptr;
};

// How wide and high text is in the font.
win::SIZE TextSize(win::HFONT font, const std::string& text) {
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::SelectObject(dc, font);
    win::SIZE size{};
    // This call counts & and tab as ordinary characters, so callers pass label and shortcut
    // separately and without them.
    win::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    win::DeleteDC(dc);
    return size;
}

TEST_F(MenuSkins, SettingsAreStoredPerPartAndStateAndReadAsZeroWithoutThem) {
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t item = cmd.MakeMenuItem(root, "Item", 0);
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 1, 0), 0);
    EXPECT_EQ(cmd.GetMenuColorXP(item, 3, 2), 0);
    // Starts as null so that the check below proves the command wrote a text. The text is the
    // caller's to free with FreeEngineMemory, even when it is empty.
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
    // The refused setters did not create the settings either; the first valid one below does.
    EXPECT_EQ(Item(item)->skin, nullptr);

    cmd.SetMenuColorXP(item, 2, 0x00FF00, 3);
    cmd.SetMenuGradXP(item, 2, 0x111111, 0x222222, 3);
    cmd.SetMenuImgMaskXP(item, 2, 0xFF00FF, 3);
    // Each setter adds its own flag: colour and gradient account for 0x2 and 0x4, the mask for
    // 0x8, together 0xE.
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 2, 3), 0x2 | 0x4 | 0x8);
    cmd.ClearMenuImgMaskXP(item, 2, 3);
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 2, 3), 0x2 | 0x4);
    // Clearing the mask takes away only its flag. The stored colour stays readable, so the flags,
    // not the value, tell whether a mask is in use.
    EXPECT_EQ(cmd.GetMenuImgMaskXP(item, 2, 3), 0xFF00FF);
    EXPECT_EQ(cmd.GetMenuGradXP(item, 2, 0, 3), 0x111111);
    EXPECT_EQ(cmd.GetMenuGradXP(item, 2, 0x100, 3), 0x111111) << "only the low byte chooses";
    // The argument after the part chooses the gradient's end: 0 gives the first colour and 1 the
    // second. 0x100 has a low byte of 0 and so gives the first.
    EXPECT_EQ(cmd.GetMenuGradXP(item, 2, 1, 3), 0x222222);
    EXPECT_EQ(cmd.GetMenuColorXP(item, 2, 3), 0x00FF00);
    EXPECT_EQ(cmd.GetMenuColorXP(item, 4, 3), 0) << "parts 2 and 4 are different slots";
    cmd.SetMenuFlagsXP(item, 5, 0x12345, 1);
    // 0x12345 loses its top digit and keeps 0x2345, including bits that no setter above uses.
    EXPECT_EQ(cmd.GetMenuFlagsXP(item, 5, 1), 0x2345) << "16 bits, other bits stored";
    cmd.SetMenuSizeXP(item, 5, 0x1FFFF, 1);
    // 0x1FFFF is cut to 0xFFFF and read back as 65535. Sign extension would have given -1.
    EXPECT_EQ(cmd.GetMenuSizeXP(item, 5, 1), 0xFFFF) << "zero-extended";
    cmd.SetMenuImgModeXP(item, 4, 2, 0);
    cmd.SetMenuGradModeXP(item, 4, 3, 0);
    EXPECT_EQ(cmd.GetMenuImgModeXP(item, 4, 0), 2);
    EXPECT_EQ(cmd.GetMenuGradModeXP(item, 4, 0), 3);

    cmd.SetMenuTxtXP(item, 3, "hello", 0);
    cmd.GetMenuTxtXP(&text, item, 3, 0);
    EXPECT_STREQ(text, "hello");
    FreeEngineMemory(text);
    // A null text clears the setting, and reading it then gives an empty text as if none had been
    // set.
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
        // Setting the same image again must neither add a second use nor drop the first, so the
        // count stays at 1.
        cmd.SetMenuImgXP(open, 1, ImageHandle(0), 0);
        EXPECT_EQ(images.imageUses[ImageAt(0)], 1) << "the same image changes nothing";
        // Replacing moves the hold: image 0 falls to no uses and image 1 gets one.
        cmd.SetMenuImgXP(open, 1, ImageHandle(1), 0);
        EXPECT_EQ(images.imageUses[ImageAt(0)], 0);
        EXPECT_EQ(images.imageUses[ImageAt(1)], 1);
        EXPECT_EQ(cmd.GetMenuImgXP(open, 1, 0), ImageHandle(1));

        // The item's own image: shown with its bitmap form, not held without one.
        const win::HMENU menu = reinterpret_cast<win::HMENU>(cmd.GetMenuItemControlHMENU(open));
        const win::UINT id = static_cast<win::UINT>(Item(open)->guiId);
        cmd.SetMenuItemImage(open, ImageHandle(0));
        win::MENUITEMINFO info{};
        // Windows stores the item's picture as its checked and unchecked bitmaps, so both are
        // asked for and both should be the same handle.
        info.fMask = win::MIIM_CHECKMARKS;
        win::GetMenuItemInfo(menu, id, 0, &info);
        EXPECT_EQ(info.hbmpChecked, images.ImageBitmap(ImageAt(0)));
        EXPECT_EQ(info.hbmpUnchecked, images.ImageBitmap(ImageAt(0)));
        EXPECT_EQ(images.imageUses[ImageAt(0)], 1);
        // Image 1 has no bitmap form, so the item gives up image 0 and takes no use of the new
        // one. The single use counted for image 1 below comes from the skin set earlier.
        cmd.SetMenuItemImage(open, ImageHandle(1));
        win::GetMenuItemInfo(menu, id, 0, &info);
        EXPECT_EQ(info.hbmpChecked, nullptr) << "no bitmap form: no bitmaps";
        EXPECT_EQ(images.imageUses[ImageAt(0)], 0);
        EXPECT_EQ(images.imageUses[ImageAt(1)], 1) << "only the skin's use";
        // Sets up the kill below: the item now holds image 0 and its skin holds image 1, so both
        // kinds of use must be given back.
        cmd.SetMenuItemImage(open, ImageHandle(0));
        EXPECT_EQ(images.imageUses[ImageAt(0)], 1);

        cmd.SetMenuFontXP(open, 3, font, 0);
        // The kill waits because the skin uses the font, so the handle still resolves until the
        // item goes.
        cmd.KillFont(font);
        EXPECT_NE(FontFromHandle(font), nullptr) << "the skin still holds the font";
        EXPECT_EQ(cmd.GetMenuFontXP(open, 3, 0), font);

        // Killing File also kills its child Open, and it is Open that holds the images and the
        // font.
        cmd.KillMenuItem(file);
        EXPECT_EQ(images.imageUses[ImageAt(0)], 0) << "the item's kill gives back its image";
        EXPECT_EQ(images.imageUses[ImageAt(1)], 0) << "and its skin's";
        EXPECT_EQ(FontFromHandle(font), nullptr) << "the font's kill is carried out now";
    }
}

TEST_F(MenuSkins, AnXpMenuBarIsOwnerDrawnInTheSkinsColours) {
    CQuonWnd* window = Make(100, 100, 320, 160);
    const std::uintptr_t root = MakeXpMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "File", 0);
    const std::uintptr_t view = cmd.MakeMenuItem(root, "View", 0);
    const std::uintptr_t help = cmd.MakeMenuItem(root, "Help", 0);
    cmd.MakeMenuItem(file, "Open", 0);                  // the bar entry turns into an owner-drawn popup entry
    // Colours are 0x00BBGGRR: 0x00E0FF is full red, much green and no blue. In these calls part 1
    // is the background, part 2 the strip and part 3 the text, and the last argument, 0, is the
    // normal state.
    cmd.SetMenuColorXP(view, 1, 0x00E0FF, 0);           // a gold background
    cmd.SetMenuColorXP(view, 2, 0x0080C0, 0);           // an amber strip
    cmd.SetMenuGradXP(help, 1, 0xFFE0C0, 0x804000, 0);  // light to dark blue
    cmd.SetMenuColorXP(help, 3, 0xFFFFFF, 0);           // white text
    cmd.SetMenuItemActive(help, 1);
    cmd.SetWindowMenu(window->Handle(), root);
    // The bar is painted in answer to messages, so they have to be handled before the surface is
    // read.
    win::PumpPendingMessages();

    const win::HMENU bar = win::GetMenu(Hwnd(window));
    for (int position = 0; position < 3; ++position)
        EXPECT_TRUE(win::GetMenuState(bar, static_cast<win::UINT>(position), win::MF_BYPOSITION) & win::MF_OWNERDRAW)
            << position;
    // Entry rectangles are in screen coordinates, while the surface starts at the window's outer
    // corner. The pixel lambda therefore subtracts this rectangle's left and top.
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
    // Each entry as wide as its label needs beside the strip.
    EXPECT_GT(gold.right - gold.left, kMenuStripWidth + TextSize(win::MenuFont(), "View").cx);
    // The upper bound shows that the entry is sized by its label and not stretched to share the
    // 320-pixel window, where a third would be more than 100.
    EXPECT_LT(gold.right - gold.left, 100);
    // Read just right of the strip and near the top edge, where the label is not in the way.
    EXPECT_EQ(pixel(plain, kMenuStripWidth + 2, 1), 0xF7F3EFu) << "the default background";
    EXPECT_EQ(pixel(gold, 2, 2), 0x0080C0u) << "the strip";
    EXPECT_EQ(pixel(gold, gold.right - gold.left - 5, 2), 0x00E0FFu) << "the background";
    // Five pixels in from the right edge, clear of the strip and the label. The first and last
    // rows must have exactly the two colours that were set, so the gradient reaches both ends.
    const int gradientRight = gradient.right - gradient.left - 5;
    EXPECT_EQ(pixel(gradient, gradientRight, 0), 0xFFE0C0u) << "the gradient's top";
    EXPECT_EQ(pixel(gradient, gradientRight, gradient.bottom - gradient.top - 1), 0x804000u) << "and bottom";
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("xp_menu_bar.png")));
}

// An open XP popup menu is drawn by the window procedure from each entry's skin, in its normal and
// its highlighted state, and the entry chosen with the keys counts its hit.
TEST_F(MenuSkins, AnOpenXPMenuIsDrawnWithItsSkinAndItsChoiceCounts) {
    CQuonWnd* window = Make(100, 100, 320, 160);
    const std::uintptr_t root = MakeXpMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "File", 0);
    const std::uintptr_t open = cmd.MakeMenuItem(file, "Open", 0);
    const std::uintptr_t save = cmd.MakeMenuItem(file, "Save", 0);
    cmd.SetMenuColorXP(open, 1, 0x00E0FF, 0);  // gold
    // State 1 gets its own background. Save has no skin colours and shows the default beside it.
    cmd.SetMenuColorXP(open, 1, 0xC08040, 1);  // steel blue while highlighted
    win::PumpPendingMessages();
    // The pixel at the right end of the entry, away from the strip, the text and the frame.
    auto pixel = [](int position) {
        const win::HWND menu = win::OpenMenuWindow(0);
        auto surface = win::GetWindowSurface(menu);
        // Without an open menu the result has its top byte set, which no real colour has, so the
        // comparison fails instead of reading a missing surface.
        if (menu == nullptr || !surface) return 0xFFFFFFFFu;
        win::RECT outer{};
        win::GetWindowRect(menu, &outer);
        const win::RECT entry = win::OpenMenuEntryRect(0, position);
        // The entry's rectangle is in screen coordinates, so the menu window's corner is
        // subtracted. Halfway down and 5 pixels from the right there is only background.
        const std::uint32_t v = surface->At(entry.right - outer.left - 5, (entry.top + entry.bottom) / 2 - outer.top);
        return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    };
    auto key = [](int scan) {
        return [scan] {
            // The arrow key shares scan code 0x50 with the keypad's 2 and is told apart by the
            // extended prefix. The main Return key has no prefix, so the flag is false for 0x1C.
            win::InjectKeyDown(scan, scan != 0x1C);
            win::InjectKeyUp(scan, scan != 0x1C);
        };
    };
    {
        // The person is set up first because the popup command returns only when the menu closes,
        // and the steps have to run during that call. They capture by reference, so the locals
        // they use must live until it returns.
        test::ScriptedPerson person({[&] {
                                         EXPECT_EQ(pixel(0), 0x00E0FFu) << "the skin's colour";
                                         EXPECT_EQ(pixel(1), 0xF7F3EFu) << "the default background";
                                     },
                                     key(0x50),  // down: Open highlighted
                                     [&] { EXPECT_EQ(pixel(0), 0xC08040u) << "the highlighted state's colour"; },
                                     key(0x50),  // down: Save
                                     [&] {
                                         // With the highlight moved on to Save, Open must be drawn
                                         // again in its normal colour.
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
    // The choice reaches the window as a message, so messages are handled before the hits are
    // read. The first press highlighted Open and the second Save, so Return counts one hit for
    // Save and none for Open.
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetMenuItemHitCount(save), 1);
    EXPECT_EQ(cmd.GetMenuItemHitCount(open), 0);
}

// An open XP menu is as wide as its longest label with its shortcut needs, its strip as wide as its
// widest image, and an entry as high as its image or the font its skin sets; the whole label, its
// shortcut and the image are drawn.
TEST_F(MenuSkins, AnOpenXPMenuIsMeasuredByItsLabelsShortcutsImagesAndFonts) {
    CQuonWnd* window = Make(100, 100, 320, 160);
    const std::uintptr_t root = MakeXpMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "File", 0);
    cmd.MakeMenuItem(file, "Open", 0);
    const std::string label = "Export the whole scene as a picture", shortcut = "Ctrl+Shift+E";
    // The & marks the access key and the tab separates the shortcut. Neither is drawn, so the
    // sizes below are measured from the two plain strings.
    cmd.MakeMenuItem(file, ("&" + label + "\t" + shortcut).c_str(), 0);
    const std::uintptr_t zoom = cmd.MakeMenuItem(file, "Zoom", 0);
    const std::uintptr_t print = cmd.MakeMenuItem(file, "Print", 0);
    const std::uintptr_t big = cmd.LoadFont("Arial", 28, 0, 0);
    ASSERT_NE(big, 0u);
    // An entry is measured before it is shown and keeps its height when the highlight moves, so
    // the size must allow for the fonts of all its states.
    cmd.SetMenuFontXP(print, 3, big, 1);  // a large font while highlighted only
    // The 40 x 30 bitmap is what makes the strip 44 wide. The object must live until the popup
    // command has returned, as the open menu draws from it.
    SolidImages images(40, 30, 0x00C000);
    cmd.SetMenuItemImage(zoom, ImageHandle(0));
    win::PumpPendingMessages();

    const win::SIZE labelSize = TextSize(win::MenuFont(), label);
    const win::SIZE shortcutSize = TextSize(win::MenuFont(), shortcut);
    const win::SIZE printSize = TextSize(FontFromHandle(big)->systemFont, "Print");
    auto look = [&] {
        const win::HWND menu = win::OpenMenuWindow(0);
        auto surface = win::GetWindowSurface(menu);
        ASSERT_TRUE(surface);
        win::RECT outer{};
        win::GetWindowRect(menu, &outer);
        auto entry = [&](int position) {
            const win::RECT r = win::OpenMenuEntryRect(0, position);
            // Moves the entry from screen coordinates to the surface's, so pixel below takes the
            // corners as they are.
            return win::RECT{r.left - outer.left, r.top - outer.top, r.right - outer.left, r.bottom - outer.top};
        };
        auto pixel = [&](int x, int y) {
            const std::uint32_t v = surface->At(x, y);
            return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
        };
        // Whether text is drawn (black) in the columns left..right of the entry.
        auto inked = [&](const win::RECT& cell, int left, int right) {
            // The right column is left out. Only pure black counts as ink, so the strip, the
            // background and the green image cannot be taken for text.
            for (int x = left; x < right; ++x)
                for (int y = cell.top; y < cell.bottom; ++y)
                    if (pixel(x, y) == 0) return true;
            return false;
        };
        const win::RECT open = entry(0), exporting = entry(1), zoomed = entry(2), printing = entry(3);
        const int strip = 40 + 4;  // the image and its room
        // From left to right: 44 for the strip, a gap of 4, the label, at least 16 between the two
        // texts, then the shortcut.
        EXPECT_GE(exporting.right - exporting.left, strip + 4 + labelSize.cx + 16 + shortcutSize.cx)
            << "as wide as the label, the shortcut and the strip";
        const int labelEnd = exporting.left + strip + 4 + labelSize.cx;
        EXPECT_TRUE(inked(exporting, labelEnd - 4, labelEnd)) << "the label's end is drawn";
        // The shortcut is aligned to the right and ends 18 pixels before the entry's edge, so its
        // last 4 columns must hold ink.
        const int shortcutEnd = exporting.right - 18;
        EXPECT_TRUE(inked(exporting, shortcutEnd - 4, shortcutEnd)) << "the shortcut at the right";
        // The columns between the end of the label and the start of the shortcut must be free of
        // ink, which shows that the two texts do not overlap.
        EXPECT_FALSE(inked(exporting, labelEnd + 2, shortcutEnd - shortcutSize.cx - 1)) << "apart from the label";
        // Open has no image of its own, so its strip can only get this width from Zoom's. At 41
        // pixels the strip's colour is expected, and at 46 the background.
        EXPECT_EQ(pixel(open.left + strip - 3, (open.top + open.bottom) / 2), 0xD8D0C8u)
            << "every entry's strip is as wide as the widest image";
        EXPECT_EQ(pixel(open.left + strip + 2, (open.top + open.bottom) / 2), 0xF7F3EFu) << "and no wider";
        EXPECT_GE(zoomed.bottom - zoomed.top, 30 + 4) << "as high as the image";
        EXPECT_EQ(pixel(zoomed.left + strip / 2, (zoomed.top + zoomed.bottom) / 2), 0x00C000u) << "the image";
        // Print is not highlighted here and is drawn in the normal font, yet it already has the
        // height of the large one.
        EXPECT_GE(printing.bottom - printing.top, printSize.cy) << "as high as the largest font of its states";
        EXPECT_GE(printing.right - printing.left, strip + 4 + printSize.cx);
        EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("xp_menu_measured.png")));
    };
    // The first step looks while the menu is open. Escape then closes it without a choice, and
    // without that the command below would not return.
    test::ScriptedPerson person({look, [] {
                                     win::InjectKeyDown(0x01);  // Escape
                                     win::InjectKeyUp(0x01);
                                 }});
    cmd.MakeWindowPopupMenu(window->Handle(), file, 150, 150);
    // Shows that both steps ran. Without this, a menu that never opened would skip the checks in
    // look unnoticed.
    EXPECT_TRUE(person.finished());
    EXPECT_EQ(person.overruns(), 0);
}

}  // namespace
}  // namespace orv::gui
