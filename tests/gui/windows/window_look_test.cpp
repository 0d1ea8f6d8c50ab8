// What windows show of images and colours, and their shapes and transparency: the uses a window
// holds of its images, background colours passed to hosted controls, shape images cut out of
// their non-black pixels, layered transparency on the screen, and drag areas with their cursors.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "gui/windows/core/theme_functions.h"
#include "gui/windows/look/window_images.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/placement/drag_area.h"
#include "gui/windows/placement/window_shape.h"
#include "host/binding/command_binder.h"
#include "platform/gdi/icons.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/screen_image.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/windows/window_icons.h"
#include "tests/gui/windows/window_fixture.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Exercises the looks of a window through direct calls and through cmd, then compares the window's
// state, its region and the composed screen. An EngineRecorder answers in place of the engine: a
// test enters the pixels, cursor or icon of an image under its address, and reads back how many
// uses are held. Images are therefore just addresses of plain integers. Pending messages are
// pumped before a screen is composed, so that painting is finished.
class WindowLook : public test::WindowCommandFixture {
 protected:
    // The recorder stands in for the engine once the fixture has assembled it.
    void SetUp() override {
        WindowFixture::SetUp();
        recorder_.emplace();
    }
    // The order mirrors SetUp: the recorder goes last, so whatever the fixture releases while it
    // is taken down can still reach it.
    void TearDown() override {
        WindowFixture::TearDown();
        recorder_.reset();
    }
    // The optional is filled only between SetUp and TearDown, so this must not be called outside
    // that span.
    test::EngineRecorder& Recorder() { return *recorder_; }

 private:
    std::optional<test::EngineRecorder> recorder_;
};

// Stand-ins for window images: the recorder answers for their forms.
int g_bitmap = 0, g_cursorImage = 0, g_iconImage = 0, g_bare = 0;
// No WinImage lies behind the pointer. It serves as a key and must not be read through.
WinImage* Image(int& stand) { return reinterpret_cast<WinImage*>(&stand); }

// Each holder counts separately, so a cursor shown by both the window and a drag area has two
// uses. Setting the same image again adds none, and an image without the needed form is turned
// down without being counted.
TEST_F(WindowLook, AWindowHoldsOneUseOfEachImageItShowsUntilItIsReplacedOrTheWindowGoes) {
    // A size without colours is enough to count as a bitmap form; g_bare gets no entry in these
    // maps and so has no form.
    Recorder().imagePixels[&g_bitmap] = {2, 2, {}};
    Recorder().imageCursors[&g_cursorImage] = win::LoadCursor(nullptr, win::IDC_HAND);
    Recorder().imageIcons[&g_iconImage] = win::LoadIcon(nullptr, win::IDI_APPLICATION);
    CQuonWnd* window = Make(100, 100, 300, 200);
    AddDragArea(*window, 0, 0, 50, 50);

    EXPECT_TRUE(SetWindowBackgroundImage(*window, Image(g_bitmap)));
    EXPECT_FALSE(SetWindowBackgroundImage(*window, Image(g_bitmap))) << "the same image again";
    EXPECT_FALSE(SetWindowBackgroundImage(*window, Image(g_bare))) << "no bitmap form";
    SetWindowIcon(*window, Image(g_iconImage));
    SetWindowIcon(*window, Image(g_iconImage));
    SetWindowCursor(*window, Image(g_bare));
    EXPECT_EQ(window->cursorImage, nullptr) << "no cursor form";
    SetWindowCursor(*window, Image(g_cursorImage));
    SetDragAreaCursor(*window, 0, Image(g_cursorImage));
    // Area 5 does not exist, so no use may be taken; the bitmap's count below stays at the 1 held
    // by the background.
    SetDragAreaCursor(*window, 5, Image(g_bitmap));  // no such area
    EXPECT_EQ(Recorder().imageUses[&g_bitmap], 1);
    EXPECT_EQ(Recorder().imageUses[&g_iconImage], 1);
    EXPECT_EQ(Recorder().imageUses[&g_cursorImage], 2);
    EXPECT_EQ(Recorder().imageUses[&g_bare], 0);
    EXPECT_EQ(cmd.GetWindowBackgroundImage(window->Handle()), reinterpret_cast<std::uintptr_t>(&g_bitmap));
    EXPECT_EQ(cmd.GetWindowIcon(window->Handle()), reinterpret_cast<std::uintptr_t>(&g_iconImage));
    EXPECT_EQ(cmd.GetWindowCursor(window->Handle()), reinterpret_cast<std::uintptr_t>(&g_cursorImage));
    // Asking the window by message shows that the icon reached the system window and was not
    // merely stored in the object.
    EXPECT_EQ(win::SendMessage(window->GetSafeHwnd(), win::WM_GETICON, win::ICON_BIG, 0),
              reinterpret_cast<win::LRESULT>(Recorder().imageIcons[&g_iconImage]));
    EXPECT_EQ(win::GetCursor(), Recorder().imageCursors[&g_cursorImage]) << "the cursor shows at once";

    // A null image brings the arrow back and drops the count from 2 to 1, because the drag area
    // still holds its own use.
    SetWindowCursor(*window, nullptr);
    EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_ARROW));
    EXPECT_EQ(Recorder().imageUses[&g_cursorImage], 1);
    cmd.SetWindowBackgroundImage(window->Handle(), 0);
    EXPECT_EQ(Recorder().imageUses[&g_bitmap], 0);
    cmd.SetWindowBackgroundImageMode(window->Handle(), 2);
    EXPECT_EQ(cmd.GetWindowBackgroundImageMode(window->Handle()), 2);

    // The icon and the drag area's cursor are still in use here, so the kill itself has to give
    // them back.
    KillQuonWindow(window);
    for (const auto& [image, uses] : Recorder().imageUses) EXPECT_EQ(uses, 0) << "every use is given back";
}

// The messages that a stand-in control gets.
std::vector<std::pair<std::uint32_t, std::intptr_t>> g_controlMessages;
// Only the two colour messages are kept, so that other traffic to the control does not disturb the
// comparison.
void RecordControl(std::uintptr_t, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
    if (message == win::EM_SETBKGNDCOLOR || message == win::TVM_SETBKCOLOR)
        g_controlMessages.emplace_back(message, lParam);
}

// An edit and a tree each have their own message for the colour. A button expects an empty list,
// although its host still stores the colour.
TEST_F(WindowLook, ABackgroundColourReachesAHostedEditOrTree) {
    struct Case {
        GadgetKind kind;
        std::vector<std::pair<std::uint32_t, std::intptr_t>> messages;
    } cases[] = {
        {GadgetKind::Edit, {{win::EM_SETBKGNDCOLOR, 0x123456}}},
        {GadgetKind::Tree, {{win::TVM_SETBKCOLOR, 0x123456}}},
        {GadgetKind::Button, {}},
    };
    for (const Case& c : cases) {
        CQuonWnd* host = Make(0, 0, 300, 200);
        CQuonWnd* control = Make(0, 0, 100, 20, host);
        // The control is an ordinary child window whose hook does the recording; the recorder
        // hands out its HWND as that of the host's control.
        control->messageHook = &RecordControl;
        int gadget = 0;
        host->hostedControl = &gadget;
        host->gadgetKind = c.kind;
        Recorder().controls[host] = control->GetSafeHwnd();
        g_controlMessages.clear();
        cmd.SetWindowBackgroundColor(host->Handle(), 0x123456);
        EXPECT_EQ(cmd.GetWindowBackgroundColor(host->Handle()), 0x123456);
        EXPECT_EQ(g_controlMessages, c.messages) << static_cast<int>(c.kind);
        // The field points at a local integer, so it is cleared before the kill could take it for
        // a real control.
        host->hostedControl = nullptr;
        host->gadgetKind = GadgetKind::None;
        KillQuonWindow(host);
    }
}

// An image of w x h pixels: a disc of colour inside a black square.
gui::ImagePixels Disc(int size, std::uint32_t colour) {
    // Every pixel starts black, which a shape image treats as cut away. For size 80 the radius is
    // 40: pixel (40, 1) has 39 * 39 = 1521 < 1600 and gets the colour, while (2, 2) has 2 * 38 *
    // 38 = 2888 and stays black.
    gui::ImagePixels image{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0)};
    const int r = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x - r) * (x - r) + (y - r) * (y - r) < r * r)
                image.colours[static_cast<std::size_t>(y * size + x)] = colour;
    return image;
}

// The image sets the client size, and its coloured pixels become the window's region. Three images
// cover the cases: all black, a disc, and a size with no colours to cut by.
TEST_F(WindowLook, AShapeImageKeepsOnlyItsNonBlackPixels) {
    int discImage = 0, blackImage = 0, sizeOnly = 0;
    Recorder().imagePixels[&discImage] = Disc(80, 0x00FF00);
    Recorder().imagePixels[&blackImage] = {40, 30, std::vector<std::uint32_t>(40 * 30, 0)};
    Recorder().imagePixels[&sizeOnly] = {60, 50, {}};

    // All black: nothing of the window is left.
    CQuonWnd* black = Make(50, 50, 200, 150);
    cmd.SetWindowBackgroundColor(black->Handle(), 0xFF);
    SetWindowShapeImage(*black, Image(blackImage));
    // GetWindowRgn copies into a region that must already exist. This empty one is reused for each
    // query and deleted at the end.
    win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(win::GetWindowRgn(black->GetSafeHwnd(), region), win::NULLREGION);
    EXPECT_EQ(cmd.GetWindowWidth(black->Handle(), 1), 40);
    EXPECT_EQ(cmd.GetWindowHeight(black->Handle(), 1), 30);

    // A disc: inside it the window, at its corners the screen behind.
    CQuonWnd* window = Make(300, 100, 200, 150);
    cmd.SetWindowBackgroundColor(window->Handle(), 0x3080F0);
    SetWindowShapeImage(*window, Image(discImage));
    EXPECT_FALSE(cmd.GetWindowHasFrame(window->Handle()));
    EXPECT_EQ(cmd.GetWindowSizingAllowed(window->Handle()), 0);
    EXPECT_TRUE(window->moreFlags & kWindowShaped);
    const win::RECT client = Client(window), outer = Outer(window);
    ASSERT_NE(win::GetWindowRgn(window->GetSafeHwnd(), region), win::ERROR);
    // A window region is measured from the outer corner, so these offsets turn a pixel of the
    // image into a point of the region.
    const int cx = client.left - outer.left, cy = client.top - outer.top;
    EXPECT_TRUE(win::PtInRegion(region, cx + 40, cy + 40));
    EXPECT_TRUE(win::PtInRegion(region, cx + 40, cy + 1));
    EXPECT_FALSE(win::PtInRegion(region, cx + 2, cy + 2));
    EXPECT_FALSE(win::PtInRegion(region, cx - 1, cy + 40)) << "the frame is cut away";
    win::PumpPendingMessages();
    const win::RECT area{outer.left - 10, outer.top - 10, outer.left + 110, outer.top + 110};
    const win::Surface screen = win::ComposeScreen(area);
    // The composed surface starts at the corner of the area, so screen coordinates are shifted by
    // it.
    auto at = [&](int x, int y) { return screen.At(x - area.left, y - area.top); };
    // A Windows colour has red in its low byte: 0x3080F0 is red F0, green 80 and blue 30, which
    // the surface holds as 0xF08030.
    EXPECT_EQ(at(client.left + 40, client.top + 40), 0xF08030u) << "the window's background, as RGB";
    EXPECT_EQ(at(client.left + 2, client.top + 2), win::RGB(165, 110, 58)) << "the desktop";
    EXPECT_TRUE(test::WriteSurfacePng(screen, test::ScreenshotPath("shaped_window.png")));

    // Sizing it gives a plain frameless window back; an image without a pixel copy changes the
    // size and the marks but not the region.
    cmd.SetWindowWidth(window->Handle(), 100, 1);
    EXPECT_FALSE(window->moreFlags & kWindowShaped);
    win::GetWindowRgn(window->GetSafeHwnd(), region);
    EXPECT_TRUE(win::PtInRegion(region, cx + 2, cy + 2));
    // The size changes to 60 and the window is marked as shaped, but with no colours to cut by,
    // the full region from the sizing above stays, and corner point (2, 2) is still inside.
    SetWindowShapeImage(*window, Image(sizeOnly));
    EXPECT_EQ(cmd.GetWindowWidth(window->Handle(), 1), 60);
    EXPECT_TRUE(window->moreFlags & kWindowShaped);
    win::GetWindowRgn(window->GetSafeHwnd(), region);
    EXPECT_TRUE(win::PtInRegion(region, cx + 2, cy + 2)) << "the region stays";
    cmd.SetWindowShapeImage(window->Handle(), 0);
    EXPECT_FALSE(window->moreFlags & kWindowShaped);
    win::DeleteObject(region);
    KillQuonWindow(window);
    KillQuonWindow(black);
}

// Turning transparency on makes the window layered at level 128, and turning it off drops the
// level to 0. A level set while the window is not layered is not remembered.
TEST_F(WindowLook, ATransparentWindowStartsAtLevel128AndShowsWhatLiesUnderIt) {
    BindThemeFunctions();
    CQuonWnd* under = Make(100, 100, 200, 150);
    cmd.SetWindowBackgroundColor(under->Handle(), 0x0000FF);  // red
    CQuonWnd* window = Make(180, 160, 200, 150);
    cmd.SetWindowBackgroundColor(window->Handle(), 0xFF0000);  // blue
    const std::uintptr_t w = window->Handle();
    cmd.SetWindowTransparentLevel(w, 50);
    EXPECT_EQ(cmd.GetWindowTransparentLevel(w), 0) << "not layered: nothing kept";
    cmd.SetWindowTransparent(w, 1);
    EXPECT_TRUE(cmd.GetWindowTransparent(w));
    EXPECT_EQ(cmd.GetWindowTransparentLevel(w), 128);
    // The whole value is kept and read back, but only its low byte reaches the system: 0x1C0 gives
    // an alpha of 0xC0, or 192.
    cmd.SetWindowTransparentLevel(w, 0x1C0);
    EXPECT_EQ(cmd.GetWindowTransparentLevel(w), 0x1C0);
    win::BYTE alpha = 0;
    ASSERT_TRUE(win::GetLayeredWindowAttributes(window->GetSafeHwnd(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 0xC0) << "the low byte is the alpha";
    cmd.SetWindowTransparentLevel(w, 128);
    win::PumpPendingMessages();
    const win::RECT client = Client(window);
    const win::RECT area{90, 90, 390, 320};
    const win::Surface screen = win::ComposeScreen(area);
    // At alpha 128 blue contributes 255 * 128 / 255 = 128 = 0x80, and the red below keeps 255 *
    // 127 / 255 = 127 = 0x7F.
    EXPECT_EQ(screen.At(client.left + 10 - area.left, client.top + 10 - area.top), 0x7F0080u) << "blue over red";
    EXPECT_TRUE(test::WriteSurfacePng(screen, test::ScreenshotPath("transparent_window.png")));

    cmd.SetWindowTransparent(w, 0);
    EXPECT_FALSE(cmd.GetWindowTransparent(w));
    EXPECT_EQ(cmd.GetWindowTransparentLevel(w), 0);

    // Without the system's function the commands do nothing.
    auto saved = Themes().SetLayeredWindowAttributes;
    // The commands look the function up in this table, so an empty entry acts like a system that
    // lacks it. The saved pointer is put back because the table is shared.
    Themes().SetLayeredWindowAttributes = nullptr;
    cmd.SetWindowTransparent(w, 1);
    EXPECT_FALSE(cmd.GetWindowTransparent(w));
    Themes().SetLayeredWindowAttributes = saved;
    KillQuonWindow(window);
    KillQuonWindow(under);
}

// Commands count a drag area's y from below the tool bar, while the stored area counts from the
// top of the client area: 5 is kept as 5 + 28 = 33 and given back as 5.
TEST_F(WindowLook, DragAreasUnderAToolBarAndTheirCursorWhileDragged) {
    CQuonWnd* window = Make(100, 100, 400, 300);
    DockBarHost(window, GadgetKind::ToolBar, 28);
    const std::uintptr_t w = window->Handle();
    cmd.AddWindowDragArea(w, 10, 5, 50, 20);
    win::RECT rect{};
    cmd.GetWindowDragAreaRect(w, 0, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 5);
    // The rectangle holds edges, not sizes: 10 + 50 = 60 and 5 + 20 = 25.
    EXPECT_EQ(rect.right, 60);
    EXPECT_EQ(rect.bottom, 25);
    EXPECT_EQ(cmd.GetWindowDragAreaY(w, 0), 5);
    EXPECT_EQ(GetDragArea(*window, 0)->top, 33) << "kept below the tool bar";

    // A whole-client area follows the client size.
    CQuonWnd* plain = Make(600, 100, 300, 200);
    // All zeros ask for an area that covers the client area and goes on following it, here down to
    // 180 by 90.
    cmd.AddWindowDragArea(plain->Handle(), 0, 0, 0, 0);
    cmd.SetWindowWidth(plain->Handle(), 180, 1);
    cmd.SetWindowHeight(plain->Handle(), 90, 1);
    EXPECT_EQ(cmd.GetWindowDragAreaWidth(plain->Handle(), 0), 180);
    EXPECT_EQ(cmd.GetWindowDragAreaHeight(plain->Handle(), 0), 90);

    // The dragged area's new cursor shows at once.
    Recorder().imageCursors[&g_cursorImage] = win::LoadCursor(nullptr, win::IDC_CROSS);
    // The point must lie inside the stored area, which spans x from 10 to 60 and y from 33 to 53;
    // 20, 38 does.
    const win::POINT grab = ClientToScreenPoint(window, 20, 28 + 10);
    Move(grab.x, grab.y);
    Left(true);
    // The drag has to be under way first, since it is the dragged area whose new cursor appears
    // without a further mouse move.
    ASSERT_EQ(window->draggedArea, GetDragArea(*window, 0));
    SetDragAreaCursor(*window, 0, Image(g_cursorImage));
    EXPECT_EQ(win::GetCursor(), Recorder().imageCursors[&g_cursorImage]);
    // The button is released before the area is removed, so that no drag is still running on it.
    Left(false);
    cmd.RemoveWindowDragArea(w, 0);
    EXPECT_EQ(Recorder().imageUses[&g_cursorImage], 0) << "the removed area gives its cursor back";
    KillQuonWindow(plain);
    KillQuonWindow(window);
}

}  // namespace
}  // namespace orv::gui
