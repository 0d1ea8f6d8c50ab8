// Tray icons: IDs and callback messages, tooltips, images, click counts from the notification
// area's mouse messages, and the popup menu that a chosen button opens.

#include <gtest/gtest.h>

#include <string>

#include "gui/images/win_image.h"
#include "gui/menus/menu_item.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/state/host_state.h"
#include "platform/mfc/wnd.h"
#include "platform/shell/notify_icon.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "services/tray/tray_icon.h"
#include "tests/gui/menus/menu_fixture.h"

namespace orv::services::tray {
namespace {

namespace shell = platform::shell;
namespace win = platform::win;

// These are the values of the Windows messages WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN
// and WM_MBUTTONDOWN. Releases are not among them, since the tests count presses and double clicks
// only.
constexpr win::UINT kLeftDown = 513, kLeftDouble = 515, kRightDown = 516, kMiddleDown = 519;

// A plain window stands in for the hidden main window, with the tray hook that start-up installs.
class TrayIcons : public test::MenuFixture {
 protected:
    // The notification area is emptied first, so that index 0 in a test is that test's own first
    // icon. The host's main window is saved before it is replaced, because TearDown has to put it
    // back.
    void SetUp() override {
        MenuFixture::SetUp();
        shell::ClearNotificationArea();
        main = Make(0, 0, 100, 100);
        savedMain_ = host::Host().mainWindow;
        host::Host().mainWindow = main;
        host::Engine().InitTrayHook();
        // The fixture keeps only the handle and has no delete of its own; FreeAllWinImages in
        // TearDown cleans up the images.
        trayImage_ = (new gui::WinImage)->Handle();
    }
    void TearDown() override {
        // Icons go before the images they were made from and while the host still points to this
        // test's window. Tests may therefore end with icons alive, and the check below covers
        // those as well.
        host::Engine().ShutdownTrayIcons();
        gui::FreeAllWinImages();
        EXPECT_TRUE(shell::NotificationAreaIcons().empty()) << "shutdown empties the area";
        host::Host().mainWindow = savedMain_;
        MenuFixture::TearDown();
    }
    win::HWND MainHwnd() const { return main->GetSafeHwnd(); }
    void Click(std::uintptr_t icon, win::UINT mouse) {
        // The injection addresses an icon by window and ID, as the notification area does, so the
        // ID is read out of the record behind the handle.
        const auto id = static_cast<win::UINT>(reinterpret_cast<TrayIconObject*>(icon)->id);
        ASSERT_TRUE(shell::InjectNotifyIconMouse(MainHwnd(), id, mouse));
    }

    // A live window image (without forms) for the tests that run on the assembled engine; the
    // stand-in addresses of the fixture are only for tests that install an engine of their own.
    std::uintptr_t TrayImage() const { return trayImage_; }

    gui::CQuonWnd* main = nullptr;

 private:
    std::uintptr_t trayImage_ = 0;
    platform::mfc::CWnd* savedMain_ = nullptr;
};

TEST_F(TrayIcons, IconsTakeIdsFromOneAndTheMessage1024PlusTheirId) {
    EXPECT_EQ(cmd.MakeTrayIcon(0, "none"), 0u) << "no icon without an image";
    const std::uintptr_t first = cmd.MakeTrayIcon(TrayImage(), "first");
    const std::uintptr_t second = cmd.MakeTrayIcon(TrayImage(), "second");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    const auto icons = shell::NotificationAreaIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].id, 1u);
    EXPECT_EQ(icons[0].callbackMessage, 1025u);
    EXPECT_EQ(icons[0].window, MainHwnd());
    EXPECT_EQ(icons[0].tip, "first");
    EXPECT_EQ(icons[1].id, 2u);
    EXPECT_EQ(icons[1].callbackMessage, 1026u);

    cmd.KillTrayIcon(first);
    // ID 1 is free again here, yet the new icon gets 3. The area then holds IDs 2 and 3, which is
    // why index 0 below is ID 2.
    const std::uintptr_t third = cmd.MakeTrayIcon(TrayImage(), "third");
    EXPECT_EQ(reinterpret_cast<TrayIconObject*>(third)->id, 3) << "IDs are not reused";
    ASSERT_EQ(shell::NotificationAreaIcons().size(), 2u);
    EXPECT_EQ(shell::NotificationAreaIcons()[0].id, 2u) << "the killed icon left the area";
}

TEST_F(TrayIcons, TooltipsAreCutTo63Characters) {
    const std::string hundred(100, 'x');
    const std::uintptr_t icon = cmd.MakeTrayIcon(TrayImage(), hundred.c_str());
    EXPECT_EQ(shell::NotificationAreaIcons()[0].tip, std::string(63, 'x'));
    // 70 + 4 characters are cut inside the run of y, so no letter of "tail" may show up.
    cmd.SetTrayText(icon, (std::string(70, 'y') + "tail").c_str());
    EXPECT_EQ(shell::NotificationAreaIcons()[0].tip, std::string(63, 'y'));
    cmd.SetTrayText(icon, "short");
    EXPECT_EQ(shell::NotificationAreaIcons()[0].tip, "short") << "nothing of the longer tip is left";
}

TEST_F(TrayIcons, PressesAndDoubleClicksAreCountedPerButtonAndReadOnce) {
    const std::uintptr_t icon = cmd.MakeTrayIcon(TrayImage(), "tip");
    const std::uintptr_t other = cmd.MakeTrayIcon(TrayImage(), "other");
    for (int i = 0; i < 3; ++i) Click(icon, kLeftDown);
    Click(icon, kLeftDouble);
    Click(icon, kMiddleDown);
    Click(other, kRightDown);
    // The double click is not part of this 3: it has a counter of its own, read below. Buttons are
    // numbered 0 left, 1 right, 2 middle.
    EXPECT_EQ(cmd.TrayMouseHit(icon, 0), 3);
    EXPECT_EQ(cmd.TrayMouseHit(icon, 0), 0) << "read once";
    EXPECT_EQ(cmd.TrayDoubleMouseHit(icon, 0), 1);
    EXPECT_EQ(cmd.TrayMouseHit(icon, 2), 1);
    EXPECT_EQ(cmd.TrayMouseHit(icon, 1), 0) << "the other icon's press is its own";
    EXPECT_EQ(cmd.TrayMouseHit(other, 1), 1);
    Click(icon, kLeftDown);
    EXPECT_EQ(cmd.TrayMouseHit(icon, 3), 0) << "no counter for button 3";
    // 0x10000 has 16 low bits of zero, so it reads button 0 and finds the press made just above.
    // Asking for button 3 in between did not use that press up.
    EXPECT_EQ(cmd.TrayMouseHit(icon, 0x10000), 1) << "the button is taken as 16 bits";
}

TEST_F(TrayIcons, TheMenuButtonOpensTheMenuWhoseChoiceCountsLikeAnyPick) {
    const std::uintptr_t icon = cmd.MakeTrayIcon(TrayImage(), "tip");
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t context = cmd.MakeMenuItem(root, "Context", 0);
    const std::uintptr_t show = cmd.MakeMenuItem(context, "Show", 0);
    cmd.SetTrayMenu(icon, context, 1);

    const auto showId = static_cast<win::UINT>(reinterpret_cast<gui::MenuItem*>(show)->guiId);
    const auto submenu = reinterpret_cast<win::HMENU>(cmd.GetMenuItemControlHMENU(show));
    // The choice is queued before either click. The left click opens no menu and leaves it
    // waiting, so it is the right click's popup that takes it.
    win::QueueMenuChoice(showId);
    Click(icon, kLeftDown);
    EXPECT_NE(win::LastTrackedMenu().menu, submenu) << "the left button opens nothing";
    Click(icon, kRightDown);
    const win::TrackedMenu shown = win::LastTrackedMenu();
    EXPECT_EQ(shown.menu, submenu);
    EXPECT_EQ(shown.owner, MainHwnd());
    // The pick reaches the item's hit count through the message queue, so the messages are pumped
    // before the count is read.
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetMenuItemHitCount(show), 1);
    EXPECT_EQ(cmd.TrayMouseHit(icon, 1), 1) << "the press is counted too";

    // Button 7 counts as the left button; killing the menu detaches it from the icon.
    cmd.SetTrayMenu(icon, context, 7);
    win::QueueMenuChoice(showId);
    Click(icon, kLeftDown);
    win::PumpPendingMessages();
    // The result is 1 and not 2 although the item was picked twice: reading the count after the
    // first pick reset it.
    EXPECT_EQ(cmd.GetMenuItemHitCount(show), 1);
    // The icon's menu is a child of root, so this also checks that killing a parent reaches the
    // icon's pointer.
    cmd.KillMenuItem(root);
    EXPECT_EQ(reinterpret_cast<TrayIconObject*>(icon)->menu, nullptr);
    Click(icon, kLeftDown);
    // The three left presses are the one that opened nothing, the one that opened the menu and the
    // one after the menu was gone.
    EXPECT_EQ(cmd.TrayMouseHit(icon, 0), 3);
}

TEST_F(TrayIcons, AnImageWithoutAnIconFormTakesTheUseButLeavesThePicture) {
    test::EngineRecorder images;
    int iconForm = 0;
    // Only image 0 is given an icon form. Image 1 has none, which is the case the second half of
    // the test needs.
    images.imageIcons[ImageAt(0)] = reinterpret_cast<win::HICON>(&iconForm);
    const std::uintptr_t icon = cmd.MakeTrayIcon(ImageHandle(0), "tip");
    EXPECT_EQ(images.imageUses[ImageAt(0)], 1);
    EXPECT_EQ(shell::NotificationAreaIcons()[0].icon, reinterpret_cast<win::HICON>(&iconForm));
    // Comparing the number of calls also catches a redundant update that would leave the area
    // looking the same.
    const std::size_t calls = shell::NotifyIconCallCount();
    cmd.SetTrayIcon(icon, ImageHandle(0));
    cmd.SetTrayIcon(icon, 0);
    EXPECT_EQ(shell::NotifyIconCallCount(), calls) << "the same image or none changes nothing";
    cmd.SetTrayIcon(icon, ImageHandle(1));
    EXPECT_EQ(images.imageUses[ImageAt(0)], 0);
    EXPECT_EQ(images.imageUses[ImageAt(1)], 1);
    EXPECT_EQ(shell::NotificationAreaIcons()[0].icon, reinterpret_cast<win::HICON>(&iconForm))
        << "the old picture stays";
    // The use given back is that of image 1, which the icon holds, and not that of image 0, whose
    // picture it still shows.
    cmd.KillTrayIcon(icon);
    EXPECT_EQ(images.imageUses[ImageAt(1)], 0);
    EXPECT_TRUE(shell::NotificationAreaIcons().empty());
}

}  // namespace
}  // namespace orv::services::tray
