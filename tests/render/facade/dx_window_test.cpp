// DX windows: presenting into the window stand-in, the window commands, frame-rate limits, printed
// text, and the last window's reset of the 3D engine.
#include <cstdint>
#include <memory>

#include "gen/commands/render_facade.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "host/app/state/developer_data.h"
#include "platform/clock/engine_clock.h"
#include "platform/dll/built_in_modules.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/frame/frame_step.h"
#include "render/facade/windows/dx_windows.h"
#include "tests/render/facade/facade_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::render::facade::test {
namespace {

namespace win = platform::win;

// A frame for every DX window: its back buffer cleared to a colour of its own, then presented.
std::uint8_t ClearAndPresent(float) {
    // Opaque colour for the first window in the list; its low 24 bits are the 0x2060C0 the
    // presenting test expects.
    std::uint32_t colour = 0xFF2060C0;
    for (DXWindowRecord* window : DxWindows()) {
        Ax::RenderDevice& device = *window->swapChain->device->device;
        Ax::RenderTargetView* const* targets = device.GetRenderTargets(nullptr);
        auto* pipeline = GetExtensionAs<Axe::LegacyPipeline>(device);
        // Every failure answers 0, which the presenting test turns into a fatal failure through
        // its check for 1.
        if (targets == nullptr || targets[0] == nullptr || pipeline == nullptr) return 0;
        if (!device.SetRenderTarget(0, targets[0]) || !pipeline->BeginScene()) return 0;
        const bool cleared = pipeline->Clear(kClearTarget, colour, 1.0f, 0);
        // Runs even when the clear failed, so the scene is closed before the function returns 0.
        pipeline->EndScene();
        if (!cleared || window->swapChain->Present() != kOk) return 0;
        // Every window after the first gets this colour, so the checks tell two windows apart, and
        // the list has to keep the order in which they were made.
        colour = 0xFFC08020;
    }
    return 1;
}

using DXWindowTest = FacadeTest;

TEST_F(DXWindowTest, PresentShowsTheFrameInTheWindowsClientArea) {
    DXWindowRecord* first = MakeDXWindow(160, 120);
    DXWindowRecord* second = MakeDXWindow(80, 60);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The cell holds the callback's address as an integer, and the fixture's TearDown writes 0
    // back. The frame that is checked comes from the direct call below.
    host::WriteDeveloperCell(host::kFrameDrawCallbackCell, reinterpret_cast<std::uintptr_t>(&ClearAndPresent));
    ASSERT_EQ(ClearAndPresent(1.0f), 1);

    const struct {
        DXWindowRecord* window;
        std::uint32_t rgb;
        const char* file;
    } windows[] = {{first, 0x2060C0, "dx_window_frame_first.png"}, {second, 0xC08020, "dx_window_frame_second.png"}};
    for (const auto& w : windows) {
        const win::HWND hwnd = w.window->window->GetSafeHwnd();
        std::shared_ptr<const win::Surface> surface = win::GetWindowSurface(hwnd);
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(orv::test::WriteSurfacePng(*surface, orv::test::ScreenshotPath(w.file)));
        // The surface covers the whole window with its frame, so client coordinates need an
        // offset. With the client origin at screen (108, 131) and the window's corner at (100,
        // 100), client pixel (0, 0) is surface pixel (8, 31).
        win::POINT origin{0, 0};
        win::ClientToScreen(hwnd, &origin);
        win::RECT outer{};
        win::GetWindowRect(hwnd, &outer);
        const int x = origin.x - outer.left;
        const int y = origin.y - outer.top;
        // Two opposite corners and the centre: for 160 x 120 these are (0, 0), (159, 119) and (80,
        // 60). A frame that is shifted or too small misses a corner. The mask drops the alpha byte
        // before comparing.
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{w.window->width - 1, w.window->height - 1},
                                     std::pair{w.window->width / 2, w.window->height / 2}})
            EXPECT_EQ(surface->At(x + dx, y + dy) & 0xFFFFFF, w.rgb) << w.file << " at " << dx << "," << dy;
    }
}

TEST_F(DXWindowTest, FrameRateLimitsHoldAWindowBackWhileOthersDrawEveryStep) {
    DXWindowRecord* limited = MakeDXWindow(32, 32);
    DXWindowRecord* free = MakeDXWindow(32, 32);
    ASSERT_NE(free, nullptr);
    cmd::SetWindowLimitFPS(Handle(limited), 30);
    EXPECT_EQ(cmd::GetWindowLimitFPS(Handle(limited)), 30);
    // Steps every 10 ms for a little over a second: the limited window draws every 33 ms.
    for (int i = 0; i <= 100; ++i) {
        // Drawing comes before the clock moves, so the loop draws at 0, 10 and so on up to 1000 ms
        // after its start.
        DrawAllDXWindows();
        platform::clock::AdvanceTestClock(10);
    }
    // This draw falls at 1010 ms, so more than a full second has passed when the counts are read.
    DrawAllDXWindows();
    EXPECT_EQ(free->fps, 100);
    // A wait of 33 ms on a 10 ms grid ends at 40 ms, and 1000 / 40 gives 25 frames, not the 30
    // asked for.
    EXPECT_EQ(limited->fps, 25);  // every fourth step of 10 ms: 1000 / 30 = 33 ms
}

TEST_F(DXWindowTest, WindowCommandsActOnDXWindowsOnlyAndPlainWindowsAnswerNothing) {
    DXWindowRecord* dx = MakeDXWindow(64, 48);
    gui::CQuonWnd* plain = gui::MakeWindowSimple(64, 48, 0, 1, 1);
    ASSERT_NE(plain, nullptr);
    const std::uintptr_t handles[] = {Handle(dx), plain->Handle()};
    // Both handles go through the same calls; the plain window must ignore the setters and answer
    // 0 to the getters.
    for (std::uintptr_t handle : handles) {
        const bool isDx = handle == Handle(dx);
        // A made-up address that is only stored and read back. It must not be called, so this test
        // draws no frame while it is set.
        cmd::SetWindowDrawCallback(handle, reinterpret_cast<void*>(0x1234));
        EXPECT_EQ(cmd::GetWindowDrawCallback(handle), isDx ? 0x1234u : 0u);
        cmd::SetWindowLimitFPS(handle, 12);
        EXPECT_EQ(cmd::GetWindowLimitFPS(handle), isDx ? 12 : 0);
        EXPECT_EQ(cmd::GetWindowViewportCount(handle), 0);  // no viewports until they are built
        EXPECT_EQ(cmd::GetWindowViewport(handle, 0), 0u);
        // The colour reads back as 0 for both handles, the DX window included, which has no
        // viewport here.
        cmd::SetWindowBackgroundColor3D(handle, 0xFF);
        EXPECT_EQ(cmd::GetWindowBackgroundColor3D(handle), 0);
    }
    EXPECT_EQ(cmd::SetWindowFullscreen(plain->Handle(), 1, 0, 0, 0, 0), 0);
    // The fixture destroys only DX windows, so the plain one has to be closed here.
    gui::KillQuonWindow(plain);
}

TEST_F(DXWindowTest, ClosingTheLastDXWindowShutsTheEngineDownAndResetsTheFrameSettings) {
    DXWindowRecord* window = MakeDXWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(cmd::Get3DWidth(), 640);
    EXPECT_EQ(cmd::Get3DHeight(), 480);
    // Each value differs from the one expected after the reset, for example 30 against 60 and 7
    // against 2, so a setting that was not reset fails its check.
    cmd::Set3DTargetFPS(30);
    cmd::Set3DVSync(1);
    cmd::Set3DTweening(0);
    cmd::Set3DMaxOcclusionDelay(7);
    cmd::Set3DAnimationTweening(1);

    // Closed as an ordinary window, without calling ReleaseDirect3D, so the shutdown has to follow
    // from the window's own closing.
    gui::KillQuonWindow(window->window);
    EXPECT_TRUE(DxWindows().empty());
    EXPECT_EQ(Facade().facade, nullptr);
    EXPECT_EQ(Facade().device, nullptr);
    EXPECT_EQ(Facade().stateCache, nullptr);
    EXPECT_TRUE(Facade().deviceNotCreated);
    EXPECT_EQ(cmd::IsRunningDX(), 0);
    EXPECT_EQ(cmd::Get3DWidth(), 0);
    EXPECT_EQ(cmd::Get3DTargetFPS(), 60);
    // 1000 / 60 in whole milliseconds, matching the target of 60 restored above.
    EXPECT_EQ(Frame().periodMs, 16u);
    EXPECT_EQ(cmd::Get3DVSync(), 0);
    EXPECT_EQ(cmd::Get3DTweening(), 1);
    EXPECT_EQ(cmd::Get3DTweenFrameDrop(), 1);
    EXPECT_EQ(cmd::Get3DMaxOcclusionDelay(), 2);
    EXPECT_EQ(cmd::Get3DAnimationTweening(), 0);
    EXPECT_EQ(Frame().frameCounter, 0u);

    // A new DX window starts from scratch.
    ASSERT_NE(MakeDXWindow(), nullptr);
    EXPECT_NE(Facade().device, nullptr);
    // The answer is the running Direct3D version; the fixture's launch options select 9.
    EXPECT_EQ(cmd::IsRunningDX(), 9);
}

TEST_F(DXWindowTest, ColourDepthsOtherThan32Become16AndGLWindowsAreNeverMade) {
    // A depth of 24 is not rounded up to 32: it becomes 16.
    gui::CQuonWnd* window = CreateDXWindowSimple(64, 48, 24, 0, 0, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Facade().fullscreenDepth, 16);
    EXPECT_EQ(cmd::MakeWindowGL(64, 48, 32, 0, 0, 0), 0u);
    EXPECT_EQ(cmd::MakeWindowGLEx(nullptr), 0u);
    EXPECT_EQ(cmd::MakeWindowDXEx(nullptr), 0u);
}

TEST_F(DXWindowTest, WithoutTheDirect3D11BackEndADXWindowIsNotMadeAndTheOptionsStay) {
    // The back-end's library cannot be loaded: the facade is not made, and that is not retried.
    platform::dll::SetBuiltInModuleMissing("d3d11.dll", true);
    // Asks for Direct3D 11, whose library was just made missing. A retry on Direct3D 9 would
    // change this value to 1, which the check below would catch.
    cmd::Set3DLaunchOptions(0);
    EXPECT_EQ(cmd::MakeWindowDX(64, 48, 32, 0, 0, 0), 0u);
    EXPECT_EQ(cmd::Get3DLaunchOptions(), 0);
    EXPECT_TRUE(DxWindows().empty());
    platform::dll::SetBuiltInModuleMissing("d3d11.dll", false);
}

TEST_F(DXWindowTest, AdapterModesComeFromTheFakeAdapter) {
    EXPECT_EQ(cmd::GetAdapterCountDX(), 1);
    const std::int32_t count = cmd::GetAdapterModeCountDX(0);
    ASSERT_EQ(count, 7);
    EXPECT_EQ(cmd::GetAdapterModeWidthDX(0, 0), 1920);
    EXPECT_EQ(cmd::GetAdapterModeHeightDX(0, 0), 1080);
    EXPECT_EQ(cmd::GetAdapterModeDepthDX(0, 0), 32);
    EXPECT_EQ(cmd::GetAdapterModeWidthDX(0, 1), 640);
    // The count is one past the last valid index, 6 here, and answers 0 like an unknown adapter
    // does.
    EXPECT_EQ(cmd::GetAdapterModeWidthDX(0, count), 0);
    EXPECT_EQ(cmd::GetAdapterModeCountDX(1), 0);
    EXPECT_EQ(cmd::GetAdapterModeWidthDX(1, 0), 0);
    EXPECT_EQ(cmd::WindowedAllowedDX(), 1);
    // The GL list is separate from the Direct3D one: 13 modes, so 12 is the last valid index.
    EXPECT_EQ(cmd::GetAdapterModeCountGL(0), 13);
    EXPECT_EQ(cmd::GetAdapterModeCountGL(1), 0);
    EXPECT_EQ(cmd::GetAdapterModeDepthGL(0, 12), 32);
    EXPECT_EQ(cmd::GetAdapterModeWidthGL(0, 13), 0);
    // With one adapter, index 5 is out of range and the selection stays at 0.
    cmd::SelectAdapterDX(5);
    EXPECT_EQ(Facade().adapter, 0u);
}

}  // namespace
}  // namespace orv::render::facade::test
