// The presenter on a real display (Xvfb, no window manager), read back through libX11: every
// pixel the screen shows in a window's rectangle is the window's own composed pixel, as the
// program shows, moves, resizes, hides, restacks and destroys its windows; for plain windows, a
// skinned form with gadgets and a menu, DX windows of both back-ends, overlapping windows, windows
// cut to a region or a colour key (a screenshot of those is kept in this test's build folder:
// desktop_shaped_windows.png), and a DX window in full screen and back (full_screen_<mode>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/desktop/running_presenter.h"
#include "platform/gfx/context.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/screen_image.h"
#include "platform/win/painting/screen_windows.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/display_settings.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_text.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "scene/scene_state.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/screen/real_screen.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::desktop::test {
namespace {

using orv::test::RealScreen;

using win::HWND;
using win::RECT;

class DesktopScreen : public ::testing::Test {
 protected:
    static void SetUpTestSuite() {
        screen_ = RealScreen::Open(&problem_).release();
        if (screen_ == nullptr) return;
        if (!StartPresenter()) {
            problem_ = "the presenter did not start";
            delete screen_;
            screen_ = nullptr;
            return;
        }
        win::DisplayPorts ports;
        ports.idle = PresenterPorts().idle;
        win::SetDisplayPorts(ports);
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        host::Host().shutdownOnNoWindows = false;
        host::Host().mainThread = std::this_thread::get_id();
        if (gfx::OpenContext()) std::printf("GL renderer: %s\n", gfx::RendererName().c_str());
    }

    // The presenter closes its real windows and SDL's video; the next suite starts it again.
    static void TearDownTestSuite() {
        if (screen_ == nullptr) return;
        win::SetDisplayPorts(win::DisplayPorts{});
        StopPresenter();
        delete screen_;
        screen_ = nullptr;
    }

    void SetUp() override {
        if (screen_ == nullptr) GTEST_SKIP() << "no desktop to test on: " << problem_;
        gui::ResetCreationDefaults();
        cmd.SetWindowsCenterAtCreation(0);
    }

    // Runs the window messages; the queue found empty, the presenter shows what changed.
    static void Pump() { win::PumpPendingMessages(); }

    // Main-loop steps until one draws a frame.
    static void Draw() {
        const std::uint32_t before = scene::Scene().renderFrameNumber;
        for (int i = 0; i < 10 && scene::Scene().renderFrameNumber == before; ++i) cmd.Sync(1, 0, 0);
        ASSERT_NE(scene::Scene().renderFrameNumber, before) << "no frame was drawn";
    }

    static HWND HwndOf(std::uintptr_t window) { return reinterpret_cast<HWND>(cmd.GetWindowHWND(window)); }

    static RECT RectOf(HWND hwnd) {
        RECT rect{};
        win::GetWindowRect(hwnd, &rect);
        return rect;
    }

    // Every pixel of the screen in the window's rectangle is the window's own, as its surface shows
    // it with the frames presented to it put on it.
    static void ExpectScreenShows(HWND hwnd, const std::string& when) {
        const RECT rect = RectOf(hwnd);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        ASSERT_GT(w, 0) << when;
        const std::shared_ptr<const win::Surface> surface = win::GetWindowSurface(hwnd);
        ASSERT_NE(surface, nullptr) << when;
        std::vector<std::uint32_t> own(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h && y < surface->height; ++y)
            for (int x = 0; x < w && x < surface->width; ++x)
                own[static_cast<std::size_t>(y) * w + x] = surface->At(x, y);
        const std::vector<std::uint32_t> shown = screen_->Read(rect);
        ASSERT_EQ(shown.size(), own.size()) << when;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t a = own[static_cast<std::size_t>(y) * w + x] & 0xFFFFFFu;
                const std::uint32_t b = shown[static_cast<std::size_t>(y) * w + x];
                if (a == b) continue;
                if (wrong++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "first at %d,%d: window %06X, screen %06X", x, y, a, b);
                    first = text;
                }
            }
        EXPECT_EQ(wrong, 0) << when << ": " << wrong << " of " << w * h << " pixels differ, " << first;
    }

    // The pixels of the screen in `area` unlike the stand-in's screen image there (every part of
    // the area must lie on some window of the stand-in's: elsewhere the stand-in shows its desktop
    // and the display its own), and the first of them.
    static int PixelsUnlikeTheStandIns(const RECT& area, std::string* first) {
        const win::Surface composed = win::ComposeScreen(area);
        const std::vector<std::uint32_t> shown = screen_->Read(area);
        int wrong = 0;
        const int w = area.right - area.left;
        for (std::size_t at = 0; at < shown.size() && at < composed.pixels.size(); ++at) {
            if ((composed.pixels[at] & 0xFFFFFFu) == shown[at] || wrong++ > 0) continue;
            char text[96];
            std::snprintf(text, sizeof text, "first at %ld,%ld: stand-in %06X, screen %06X",
                          area.left + static_cast<long>(at % w), area.top + static_cast<long>(at / w),
                          composed.pixels[at] & 0xFFFFFFu, shown[at]);
            *first = text;
        }
        return wrong;
    }

    // The X window of that name; 0 when none is mapped.
    static unsigned long XWindowNamed(const std::string& name) {
        for (const RealScreen::XWindow& window : screen_->MappedWindows())
            if (window.name == name) return window.id;
        return 0;
    }

    // A red quad in front of the camera, lit from the front: it fills the middle of the frame.
    static void MakeLitQuad() {
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
        const float corners[4][2] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
        for (const auto& c : corners) cmd.AddSurfaceVertex(surface, c[0], c[1], 10.0f, 0.0f, 0.0f);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
        cmd.AddSurfaceTriangle(surface, 0, 2, 3);
        cmd.UpdateSurfaceNormals(surface, 0, 60.0f);
        cmd.SetSurfaceColor(surface, 0x0000FF);
        cmd.RotateEnt(cmd.GetDefaultLight(0), 0, 0, 0, 1);
    }

    // The mapped X windows' names, bottom first.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const RealScreen::XWindow& window : screen_->MappedWindows()) names.push_back(window.name);
        return names;
    }
    static bool Shows(const std::string& name) {
        const std::vector<std::string> names = Names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    static inline RealScreen* screen_ = nullptr;
    static inline std::string problem_;
    static inline orv::test::BoundTable bound{host::kBindQuietProbes};
    static inline client::CommandCells cmd = bound.Cells();
};

TEST_F(DesktopScreen, TheScreenIsTheDisplaysAndAWindowFollowsTheProgram) {
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), screen_->width());
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYSCREEN), screen_->height());
    win::DisplaySettings current{};
    ASSERT_TRUE(win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.pelsWidth, static_cast<win::DWORD>(screen_->width()));

    const std::uintptr_t window = cmd.MakeWindow2(120, 80, 300, 200, 0);
    cmd.SetWindowTitle(window, "Followed");
    const HWND hwnd = HwndOf(window);
    Pump();
    EXPECT_TRUE(Shows("Followed"));
    ExpectScreenShows(hwnd, "made");

    cmd.SetWindowPosX(window, 400, 0);
    cmd.SetWindowPosY(window, 300, 0);
    Pump();
    EXPECT_EQ(RectOf(hwnd).left, 400);
    ExpectScreenShows(hwnd, "moved");

    cmd.SetWindowWidth(window, 360, 0);
    cmd.SetWindowHeight(window, 240, 0);
    cmd.SetWindowTitle(window, "Followed again");
    Pump();
    EXPECT_EQ(RectOf(hwnd).right - RectOf(hwnd).left, 360);
    EXPECT_TRUE(Shows("Followed again"));
    ExpectScreenShows(hwnd, "resized");

    cmd.SetWindowVisible(window, 0, 0);
    Pump();
    EXPECT_FALSE(Shows("Followed again")) << "hidden";
    cmd.SetWindowVisible(window, 1, 0);
    Pump();
    EXPECT_TRUE(Shows("Followed again"));
    ExpectScreenShows(hwnd, "shown again");

    cmd.KillWindow(window);
    Pump();
    EXPECT_FALSE(Shows("Followed again")) << "destroyed";
}

TEST_F(DesktopScreen, ASkinnedFormWithGadgetsAndAMenuShowsPixelForPixel) {
    cmd.SetWindowsCreationXP(1);
    const std::uintptr_t window = cmd.MakeWindow2(200, 150, 420, 320, 0);
    cmd.SetWindowsCreationXP(0);
    cmd.SetWindowTitle(window, "Form");
    const std::uintptr_t root = cmd.MakeMenu();
    const std::uintptr_t file = cmd.MakeMenuItem(root, "File", 0);
    cmd.MakeMenuItem(file, "Open", 0);
    cmd.MakeMenuItem(root, "Help", 0);
    cmd.SetWindowMenu(window, root);
    const std::uintptr_t button = cmd.MakeButtonWindow(100, 30, window, 0);
    cmd.SetWindowHasFrame(button, 0);
    cmd.SetButtonText(button, "OK");
    const std::uintptr_t list = cmd.MakeListBoxWindow(120, 100, window, 0);
    cmd.SetWindowHasFrame(list, 0);
    cmd.SetWindowPosX(list, 150, 1);
    for (const char* item : {"one", "two", "three"}) cmd.MakeListBoxItem(list, item);
    const std::uintptr_t edit = cmd.MakeEdit(200, 24, window, 0);
    cmd.SetWindowHasFrame(edit, 0);
    cmd.SetWindowPosY(edit, 130, 1);
    const std::uintptr_t status = cmd.MakeStatusBar(window, 0);
    cmd.AddStatusItem(status, "Ready");
    Pump();
    EXPECT_TRUE(Shows("Form"));
    ExpectScreenShows(HwndOf(window), "a skinned form");
    cmd.KillWindow(window);
    Pump();
}

class DesktopDxWindow : public DesktopScreen, public ::testing::WithParamInterface<int> {};

TEST_P(DesktopDxWindow, ALitQuadShowsAsPresented) {
    render::facade::Facade().launchOptions = GetParam();
    cmd.Set3DTweening(0);  // every step draws a frame
    const std::uintptr_t window = cmd.MakeWindowDX(200, 150, 32, 0, 0, 0);
    ASSERT_NE(window, 0u);
    cmd.SetWindowTitle(window, "Quad");
    MakeLitQuad();
    Draw();
    Pump();
    const HWND hwnd = HwndOf(window);
    ExpectScreenShows(hwnd, "the lit quad");
    // The quad is really there: red in the middle of the client area on the screen.
    win::POINT centre{100, 75};
    win::ClientToScreen(hwnd, &centre);
    const std::uint32_t pixel = screen_->Read(RECT{centre.x, centre.y, centre.x + 1, centre.y + 1}).at(0);
    EXPECT_GT(pixel >> 16 & 0xFF, 200u);
    EXPECT_LT(pixel & 0xFF, 60u);

    // The next frame, with the light turned, replaces it on the screen.
    cmd.RotateEnt(cmd.GetDefaultLight(0), 0, 60, 0, 1);
    Draw();
    Pump();
    ExpectScreenShows(hwnd, "the turned light");
    EXPECT_LT(screen_->Read(RECT{centre.x, centre.y, centre.x + 1, centre.y + 1}).at(0) >> 16 & 0xFF, 200u);

    // A frame puts only itself on the screen, until the caption is painted anew around it.
    cmd.SetWindowTitle(window, "Quad, lit from the side");
    Draw();
    Pump();
    ExpectScreenShows(hwnd, "a new title");
    cmd.RotateEnt(cmd.GetDefaultLight(0), 0, -60, 0, 1);
    Draw();
    Pump();
    ExpectScreenShows(hwnd, "the light turned back under the new title");
    cmd.KillWindow(window);
    render::facade::ReleaseDirect3D();
    render::facade::Facade().launchOptions = 1;
    Pump();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, DesktopDxWindow, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? "Direct3D9" : "Direct3D11";
                         });

TEST_F(DesktopScreen, OverlappingWindowsAndATopmostOneStackAsTheStandInStacksThem) {
    const std::uintptr_t topmost = cmd.MakeWindow2(180, 140, 200, 120, 0);
    cmd.SetWindowTitle(topmost, "Topmost");
    win::SetWindowPos(HwndOf(topmost), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    const std::uintptr_t lower = cmd.MakeWindow2(100, 100, 300, 200, 0);
    cmd.SetWindowTitle(lower, "Lower");
    const std::uintptr_t upper = cmd.MakeWindow2(250, 180, 300, 200, 0);
    cmd.SetWindowTitle(upper, "Upper");
    Pump();
    auto expectOrder = [&](const std::vector<std::string>& bottomFirst, const char* when) {
        std::vector<std::string> names;
        for (const std::string& name : Names())
            if (std::find(bottomFirst.begin(), bottomFirst.end(), name) != bottomFirst.end()) names.push_back(name);
        EXPECT_EQ(names, bottomFirst) << when;
        // Wherever a window lies, the screen is the stand-in's screen.
        RECT all{100, 100, 550, 380};
        const win::Surface composed = win::ComposeScreen(all);
        const std::vector<std::uint32_t> shown = screen_->Read(all);
        int wrong = 0;
        for (int y = all.top; y < all.bottom; ++y)
            for (int x = all.left; x < all.right; ++x) {
                bool covered = false;
                for (std::uintptr_t w : {topmost, lower, upper}) {
                    const RECT r = RectOf(HwndOf(w));
                    covered = covered || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                }
                const std::size_t at = static_cast<std::size_t>(y - all.top) * (all.right - all.left) + (x - all.left);
                if (covered && (composed.pixels[at] & 0xFFFFFFu) != shown[at]) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << when;
    };
    expectOrder({"Lower", "Upper", "Topmost"}, "as made");
    cmd.SetWindowToTop(lower);
    Pump();
    expectOrder({"Upper", "Lower", "Topmost"}, "the lower one brought to the top of its band");
    cmd.SetWindowVisible(topmost, 0, 0);
    Pump();
    expectOrder({"Upper", "Lower"}, "the topmost one hidden");
    for (std::uintptr_t w : {topmost, lower, upper}) cmd.KillWindow(w);
    Pump();
}

TEST_F(DesktopScreen, WindowRegionsAndColourKeysCutTheRealWindowsShapes) {
    // Everything above lies on this window, so that the stand-in's screen shows a window wherever
    // the real one shows something.
    const std::uintptr_t under = cmd.MakeWindow2(60, 60, 560, 400, 0);
    cmd.SetWindowTitle(under, "Under");
    const std::uintptr_t frameless = cmd.MakeWindow2(100, 100, 200, 150, 0);
    cmd.SetWindowTitle(frameless, "Frameless");
    cmd.SetWindowHasFrame(frameless, 0);  // a region cuts the frame away
    const std::uintptr_t keyed = cmd.MakeWindow2(300, 180, 220, 160, 0);
    cmd.SetWindowTitle(keyed, "Keyed");
    cmd.SetWindowBackgroundColor(keyed, 0x2080C0);
    Pump();
    // The keyed window's client colour becomes its key: the window below shows through its client
    // area, its frame and caption stay.
    const HWND keyedHwnd = HwndOf(keyed);
    win::POINT inside{20, 20};
    win::ClientToScreen(keyedHwnd, &inside);
    const RECT keyedRect = RectOf(keyedHwnd);
    const std::uint32_t client =
        win::GetWindowSurface(keyedHwnd)->At(inside.x - keyedRect.left, inside.y - keyedRect.top) & 0xFFFFFFu;
    win::SetWindowLongPtr(keyedHwnd, win::GWL_EXSTYLE,
                          win::GetWindowLongPtr(keyedHwnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
    ASSERT_TRUE(win::SetLayeredWindowAttributes(keyedHwnd, win::RGB(client >> 16, client >> 8 & 0xFF, client & 0xFF),
                                                255, win::LWA_COLORKEY));
    Pump();

    const RECT all = RectOf(HwndOf(under));
    std::string first;
    EXPECT_EQ(PixelsUnlikeTheStandIns(all, &first), 0) << "shaped: " << first;
    const std::uint32_t below = screen_->Read(RECT{inside.x, inside.y, inside.x + 1, inside.y + 1}).at(0);
    EXPECT_NE(below, client) << "the key colour shows";
    win::POINT frameCorner{RectOf(HwndOf(frameless)).left, RectOf(HwndOf(frameless)).top};
    EXPECT_NE(XWindowNamed("Frameless"), 0u);
    EXPECT_EQ(screen_->Read(RECT{frameCorner.x, frameCorner.y, frameCorner.x + 1, frameCorner.y + 1}).at(0),
              win::GetWindowSurface(HwndOf(under))->At(frameCorner.x - all.left, frameCorner.y - all.top) & 0xFFFFFFu)
        << "the frame cut away shows the window below";
    win::Surface shot(all.right - all.left, all.bottom - all.top);
    shot.pixels = screen_->Read(all);
    EXPECT_TRUE(orv::test::WriteSurfacePng(shot, orv::test::ScreenshotPath("desktop_shaped_windows.png")));

    // Resized, and with its region and key taken away, each window shows whole again.
    cmd.SetWindowWidth(keyed, 260, 0);
    Pump();
    EXPECT_EQ(PixelsUnlikeTheStandIns(all, &first), 0) << "resized: " << first;
    cmd.SetWindowHasFrame(frameless, 1);
    ASSERT_TRUE(win::SetLayeredWindowAttributes(keyedHwnd, 0, 255, win::LWA_ALPHA));
    Pump();
    EXPECT_EQ(PixelsUnlikeTheStandIns(all, &first), 0) << "whole again: " << first;
    EXPECT_EQ(screen_->Read(RECT{inside.x, inside.y, inside.x + 1, inside.y + 1}).at(0), client);
    for (std::uintptr_t w : {keyed, frameless, under}) cmd.KillWindow(w);
    Pump();
}

TEST_F(DesktopScreen, AConstantAlphaBecomesTheRealWindowsOpacity) {
    // Without a compositor the display shows the window opaque; a compositing one reads this.
    const std::uintptr_t window = cmd.MakeWindow2(120, 120, 240, 160, 0);
    cmd.SetWindowTitle(window, "Faded");
    const HWND hwnd = HwndOf(window);
    win::SetWindowLongPtr(hwnd, win::GWL_EXSTYLE, win::GetWindowLongPtr(hwnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
    ASSERT_TRUE(win::SetLayeredWindowAttributes(hwnd, 0, 64, win::LWA_ALPHA));
    Pump();
    const unsigned long id = XWindowNamed("Faded");
    ASSERT_NE(id, 0u);
    const std::optional<std::uint32_t> opacity = screen_->CardinalProperty(id, "_NET_WM_WINDOW_OPACITY");
    ASSERT_TRUE(opacity.has_value());
    EXPECT_NEAR(*opacity / 4294967295.0, 64 / 255.0, 0.001);
    ASSERT_TRUE(win::SetLayeredWindowAttributes(hwnd, 0, 255, win::LWA_ALPHA));
    Pump();
    EXPECT_FALSE(screen_->CardinalProperty(id, "_NET_WM_WINDOW_OPACITY").has_value()) << "opaque again";
    cmd.KillWindow(window);
    Pump();
}

TEST_F(DesktopScreen, NewFramesChangeNothingButTheRealWindowsPixels) {
    cmd.Set3DTweening(0);                                                   // every step draws a frame
    const std::uintptr_t window = cmd.MakeWindowDX(160, 120, 32, 0, 0, 0);  // no title
    ASSERT_NE(window, 0u);
    Draw();
    Pump();
    const std::vector<RealScreen::XWindow> mapped = screen_->MappedWindows();
    ASSERT_FALSE(mapped.empty());
    const unsigned long id = mapped.back().id;  // the top one
    ASSERT_EQ(mapped.back().name, "") << "a window with a title";
    screen_->WatchProperties(id);
    for (int i = 0; i < 3; ++i) {
        Draw();
        Pump();
    }
    std::string changed;
    for (const std::string& name : screen_->ChangedProperties(id)) changed += name + " ";
    EXPECT_EQ(changed, "");
    cmd.KillWindow(window);
    render::facade::ReleaseDirect3D();
    Pump();
}

// A DX window put into full screen covers the real display and comes back to its place. The mode
// asked for is the desktop's (the window covers the display pixel for pixel), or one the display
// lists but does not take (Xvfb keeps one mode): the stand-in's screen takes the mode's size, the
// display keeps its own and shows the window scaled with its aspect kept, between black bars. In
// exclusive full screen (flag 1) the frames go to the device window, which the device (Direct3D 9)
// or its swap chain (Direct3D 11) puts over the display in the adapter's mode of that size, which
// the display shows the same way; leaving, the device window goes and the DX window is back.
struct FullScreenCase {
    const char* name;
    int width = 0;  // the mode asked for; 0: the window's size, which the desktop's mode stands for
    int height = 0;
    int flags = 0;
    int launchOptions = 1;  // the back-end: 1 Direct3D 9, 0 Direct3D 11
};

class DesktopFullScreen : public DesktopScreen, public ::testing::WithParamInterface<FullScreenCase> {
 protected:
    void TearDown() override { render::facade::Facade().launchOptions = 1; }

    static bool Same(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    // Whether the window system's snapshot marks the window full screen.
    static bool MarkedFullScreen(HWND hwnd) {
        for (const win::ScreenWindow& window : win::SnapshotScreenWindows())
            if (window.hwnd == hwnd) return window.fullScreen;
        return false;
    }

    // The real window of that name, where the display has it.
    static RECT RealRect(const std::string& name) {
        for (const RealScreen::XWindow& window : screen_->MappedWindows())
            if (window.name == name) return window.rect;
        return RECT{};
    }

    // The whole screen: inside the area that the window's pixels fill when scaled with their aspect
    // kept and centred, each pixel is the window's pixel at that place or next to it (the scaling
    // picks one); outside it, black. The area's edges may fall either way.
    static void ExpectScreenShowsScaled(HWND hwnd, const std::string& when) {
        const RECT rect = RectOf(hwnd);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        std::vector<std::uint32_t> own(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        ASSERT_EQ(win::CopyWindowPixels(hwnd, own.data(), w, h, w, nullptr), 1) << when;
        const int sw = screen_->width(), sh = screen_->height();
        const std::vector<std::uint32_t> shown = screen_->Read(RECT{0, 0, sw, sh});
        const double scale = std::min(static_cast<double>(sw) / w, static_cast<double>(sh) / h);
        const double ax = (sw - w * scale) / 2, ay = (sh - h * scale) / 2;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const double fx = (x + 0.5 - ax) / scale, fy = (y + 0.5 - ay) / scale;
                const std::uint32_t pixel = shown[static_cast<std::size_t>(y) * sw + x];
                bool right = false;
                if (fx < -1 || fy < -1 || fx > w + 1 || fy > h + 1) {
                    right = pixel == 0;
                } else if (fx < 1 || fy < 1 || fx > w - 1 || fy > h - 1) {
                    right = true;  // an edge of the area
                } else {
                    for (int dy = -1; dy <= 1 && !right; ++dy)
                        for (int dx = -1; dx <= 1 && !right; ++dx) {
                            const int ox = std::clamp(static_cast<int>(fx) + dx, 0, w - 1);
                            const int oy = std::clamp(static_cast<int>(fy) + dy, 0, h - 1);
                            right = (own[static_cast<std::size_t>(oy) * w + ox] & 0xFFFFFFu) == pixel;
                        }
                }
                if (right) continue;
                if (wrong++ == 0) {
                    char text[80];
                    std::snprintf(text, sizeof text, "first at %d,%d: screen %06X", x, y, pixel);
                    first = text;
                }
            }
        EXPECT_EQ(wrong, 0) << when << ": " << wrong << " of " << sw * sh << " pixels wrong, " << first;
    }
};

TEST_P(DesktopFullScreen, ADxWindowCoversTheDisplayAndGoesBackToItsPlace) {
    const FullScreenCase& mode = GetParam();
    const win::DisplaySettings desktop = win::DesktopDisplaySettings();
    std::vector<win::DisplaySettings> offered;
    win::DisplaySettings setting{};
    for (win::DWORD i = 0; win::EnumDisplaySettings(i, &setting); ++i) offered.push_back(setting);
    if (mode.width != 0) {
        std::vector<win::DisplaySettings> more = offered;
        more.insert(more.begin(), win::DisplaySettings{32, static_cast<win::DWORD>(mode.width),
                                                       static_cast<win::DWORD>(mode.height), 60});
        win::UseRealDisplay(desktop, more);
    }
    const int sw = screen_->width(), sh = screen_->height();
    cmd.Set3DTweening(0);  // every step draws a frame
    render::facade::Facade().launchOptions = mode.launchOptions;
    const std::uintptr_t window = cmd.MakeWindowDX(320, 240, 32, 0, 0, 0);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(render::facade::Facade().launchOptions, mode.launchOptions) << "the window is on the back-end asked for";
    cmd.SetWindowTitle(window, "Full screen");
    cmd.SetWindowPosX(window, 150, 0);
    cmd.SetWindowPosY(window, 120, 0);
    MakeLitQuad();
    Draw();
    Pump();
    const HWND hwnd = HwndOf(window);
    const RECT before = RectOf(hwnd);
    ExpectScreenShows(hwnd, "windowed");

    // The main window, the device's own, is named so that its real window can be found.
    win::SetWindowText(host::Host().mainWindow->GetSafeHwnd(), "Device window");
    ASSERT_EQ(cmd.SetWindowFullscreen(window, 1, mode.width, mode.height, 32, mode.flags), 1);
    Draw();
    Pump();

    const bool exclusive = (mode.flags & 1) != 0;
    const HWND shows = exclusive ? host::Host().mainWindow->GetSafeHwnd() : hwnd;  // the frames' window
    const std::string showsTitle = exclusive ? "Device window" : "Full screen";
    const int w = mode.width != 0 ? mode.width : sw;
    const int h = mode.height != 0 ? mode.height : sh;
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), w);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYSCREEN), h);
    const bool covers = Same(RectOf(shows), RECT{0, 0, w, h});
    EXPECT_TRUE(covers) << "the window covers the stand-in's screen";
    EXPECT_TRUE(MarkedFullScreen(shows)) << "the window is marked full screen";
    EXPECT_TRUE(Same(RealRect(showsTitle), RECT{0, 0, sw, sh})) << "the real window covers the display";
    if (covers && w == sw && h == sh) ExpectScreenShows(shows, "full screen");
    if (covers) {
        ExpectScreenShowsScaled(shows, "full screen");
        const std::uint32_t middle = screen_->Read(RECT{sw / 2, sh / 2, sw / 2 + 1, sh / 2 + 1}).at(0);
        EXPECT_GT(middle >> 16 & 0xFF, 200u) << "the quad in the middle of the display";
    }
    win::Surface shot(sw, sh);
    shot.pixels = screen_->Read(RECT{0, 0, sw, sh});
    EXPECT_TRUE(
        orv::test::WriteSurfacePng(shot, orv::test::ScreenshotPath(std::string("full_screen_") + mode.name + ".png")));

    ASSERT_EQ(cmd.SetWindowFullscreen(window, 0, 0, 0, 32, 0), 1);
    Draw();
    Pump();
    if (exclusive) {
        EXPECT_FALSE(win::IsWindowVisible(shows)) << "the device window is hidden again";
        EXPECT_TRUE(Same(RealRect(showsTitle), RECT{})) << "its real window has left the display";
    }
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), sw);
    EXPECT_TRUE(Same(RectOf(hwnd), before)) << "the window is back in its place";
    EXPECT_TRUE(Same(RealRect("Full screen"), before)) << "the real window is back in its place";
    ExpectScreenShows(hwnd, "back in its place");

    cmd.KillWindow(window);
    render::facade::ReleaseDirect3D();
    win::UseRealDisplay(desktop, offered);
    win::SetWindowText(host::Host().mainWindow->GetSafeHwnd(), "");
    Pump();
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopFullScreen,
                         ::testing::Values(FullScreenCase{"TheDesktops"}, FullScreenCase{"NotTaken", 800, 600},
                                           FullScreenCase{"ExclusiveTheDesktops", 0, 0, 1},
                                           FullScreenCase{"ExclusiveNotTaken", 800, 600, 1},
                                           FullScreenCase{"Direct3D11ExclusiveTheDesktops", 0, 0, 1, 0},
                                           FullScreenCase{"Direct3D11ExclusiveNotTaken", 800, 600, 1, 0}),
                         [](const ::testing::TestParamInfo<FullScreenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orv::platform::desktop::test
