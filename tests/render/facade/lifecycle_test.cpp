// The device lifecycle on the Direct3D 9 back-end over the device stand-in: creation by the first
// DX window, loss, the reset with its release and re-creation order, and full screen.
#include <cstdint>
#include <string>
#include <vector>

#include "gen/commands/render_facade.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/developer_data.h"
#include "platform/d3d9/device9.h"
#include "platform/d3d9/direct3d9.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/display_settings.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/frame/frame_step.h"
#include "render/facade/windows/dx_windows.h"
#include "tests/render/facade/facade_fixture.h"

namespace orv::render::facade::test {
namespace {

namespace win = platform::win;

using LifecycleTest = FacadeTest;

TEST_F(LifecycleTest, FirstWindowCreatesAWindowedDeviceAndEachWindowPresentsThroughItsOwnChain) {
    DXWindowRecord* first = MakeDXWindow(640, 480);
    DXWindowRecord* second = MakeDXWindow(320, 200);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const FacadeState& state = Facade();
    ASSERT_NE(state.device, nullptr);
    EXPECT_FALSE(state.deviceNotCreated);
    EXPECT_EQ(state.present.Windowed, 1);
    EXPECT_EQ(state.present.BackBufferWidth, 2u);
    EXPECT_EQ(state.present.BackBufferHeight, 2u);
    EXPECT_EQ(state.present.BackBufferFormat, 22u);  // the display's X8R8G8B8 written back
    EXPECT_EQ(first->present.BackBufferWidth, 640u);
    EXPECT_EQ(second->present.BackBufferWidth, 320u);
    EXPECT_EQ(second->present.BackBufferHeight, 200u);
    EXPECT_NE(first->swapChain->device, state.device);
    EXPECT_NE(first->swapChain->device, second->swapChain->device);
    EXPECT_NE(first->depthSurface, nullptr);
    EXPECT_TRUE(state.eventQueries);
    EXPECT_TRUE(state.occlusionQueries);
    EXPECT_EQ(cmd::IsRunningDX(), 9);
    char* name = nullptr;
    cmd::Get3DApiName(&name);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Direct3D 9");
    std::free(name);
}

TEST_F(LifecycleTest, OcclusionQueriesStayOffWithoutColourWriteControl) {
    platform::d3d9::TestSwitches().noColorWriteEnableCap = true;
    ASSERT_NE(MakeDXWindow(), nullptr);
    EXPECT_TRUE(Facade().eventQueries);
    EXPECT_FALSE(Facade().occlusionQueries);
}

TEST_F(LifecycleTest, ALostDeviceWaitsInTheHolderAndIsResetInTheReleaseAndRecreateOrder) {
    DXWindowRecord* window = MakeDXWindow();
    ASSERT_NE(window, nullptr);
    IMosk3DDevice9* device = Facade().device;
    recorder.trace.clear();
    d3d9::GetNativeDirect3DDevice9()->SimulateDeviceLoss(1);

    // Lost: the device moves into the holder, nothing is released and no frame can be drawn.
    EXPECT_FALSE(EnsureDeviceReady(nullptr));
    EXPECT_EQ(Facade().device, nullptr);
    EXPECT_EQ(Facade().lostDevice, device);
    EXPECT_TRUE(Facade().resetInProgress);
    EXPECT_EQ(cmd::IsRunningDX(), 9);
    EXPECT_TRUE(recorder.trace.empty());

    // Ready to be reset: every device-bound resource is released, the device reset, and everything
    // made again. The window's swap chain and depth surface go before the reset (the device refuses
    // to reset while they live) and come back before the texture images.
    EXPECT_TRUE(EnsureDeviceReady(nullptr));
    EXPECT_EQ(recorder.trace, (std::vector<std::string>{
                                  "DeleteQueuedQueries chains=1 device=lost",
                                  "DetachAndDeleteOcclusionRecords chains=1 device=lost",
                                  "ReleaseSurfaceBuffers chains=1 device=lost",
                                  "ReleaseShaderTargets native chains=1 device=lost",
                                  "ReleaseTextureImageResources chains=1 device=lost",
                                  "LoadTextureImageResources chains=1 device=ready",
                                  "RecreateShaderTargets native chains=1 device=ready",
                                  "UploadMeshBuffers chains=1 device=ready",
                              }));
    EXPECT_EQ(Facade().device, device);
    EXPECT_EQ(Facade().lostDevice, nullptr);
    EXPECT_FALSE(Facade().resetInProgress);
    EXPECT_TRUE(Facade().stateCache->statesAtDefaults);
    EXPECT_NE(window->swapChain, nullptr);
    EXPECT_NE(window->depthSurface, nullptr);

    // A ready device is left alone.
    recorder.trace.clear();
    EXPECT_TRUE(EnsureDeviceReady(nullptr));
    EXPECT_TRUE(recorder.trace.empty());
}

// The draw callback of developer-data cell 3, counting the frames it is asked for.
int g_frames = 0;
std::uint8_t CountFrame(float) {
    ++g_frames;
    return 1;
}

TEST_F(LifecycleTest, NoFrameIsDrawnWhileTheDeviceIsLost) {
    ASSERT_NE(MakeDXWindow(), nullptr);
    g_frames = 0;
    host::WriteDeveloperCell(host::kFrameDrawCallbackCell, reinterpret_cast<std::uintptr_t>(&CountFrame));
    cmd::Set3DTweening(0);  // every step would draw: no tick and no drop decides
    d3d9::GetNativeDirect3DDevice9()->SimulateDeviceLoss(2);
    EXPECT_FALSE(RenderFrameStep(nullptr));
    EXPECT_FALSE(RenderFrameStep(nullptr));
    EXPECT_EQ(g_frames, 0);
    EXPECT_TRUE(RenderFrameStep(nullptr));
    EXPECT_EQ(g_frames, 1);
}

TEST_F(LifecycleTest, WindowedFullscreenChangesTheDisplayModeAndGivesItBack) {
    DXWindowRecord* window = MakeDXWindow(640, 480);
    ASSERT_NE(window, nullptr);
    const win::HWND hwnd = window->window->GetSafeHwnd();
    win::RECT before{};
    win::GetWindowRect(hwnd, &before);

    ASSERT_TRUE(SetDXWindowFullscreen(Handle(window), true, 800, 600, 32, 0));
    EXPECT_EQ(cmd::GetWindowFullscreen(), Handle(window));
    EXPECT_EQ(win::DisplayChanges(), (std::vector<win::DisplaySettings>{{32, 800, 600, 60}}));
    win::RECT covering{};
    win::GetWindowRect(hwnd, &covering);
    EXPECT_EQ(covering.right - covering.left, 1920);
    EXPECT_EQ(covering.bottom - covering.top, 1080);
    EXPECT_EQ(window->width, 1920);  // the swap chain followed the new client size
    EXPECT_EQ(window->present.BackBufferWidth, 1920u);
    EXPECT_EQ(Facade().present.Windowed, 1);

    // A second window cannot go full screen while one is.
    DXWindowRecord* other = MakeDXWindow(320, 200);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(SetDXWindowFullscreen(Handle(other), true, 0, 0, 0, 0));

    ASSERT_TRUE(SetDXWindowFullscreen(Handle(window), false, 0, 0, 32, 0));
    EXPECT_EQ(cmd::GetWindowFullscreen(), 0u);
    EXPECT_EQ(win::DisplayChanges(), (std::vector<win::DisplaySettings>{{32, 800, 600, 60}, {32, 1920, 1080, 60}}));
    win::RECT after{};
    win::GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(window->width, 640);
}

TEST_F(LifecycleTest, ExclusiveFullscreenPutsTheDeviceInFullscreenModeAndTheWindowOnItsChain) {
    DXWindowRecord* window = MakeDXWindow(640, 480);
    ASSERT_NE(window, nullptr);
    const win::HWND hwnd = window->window->GetSafeHwnd();
    win::SetWindowPos(hwnd, nullptr, 70, 50, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    win::RECT before{};
    win::GetWindowRect(hwnd, &before);
    ASSERT_TRUE(SetDXWindowFullscreen(Handle(window), true, 800, 600, 32, 1));
    const FacadeState& state = Facade();
    EXPECT_EQ(state.present.Windowed, 0);
    EXPECT_EQ(window->width, 800);  // the adapter's mode of the size asked for
    EXPECT_EQ(window->height, 600);
    EXPECT_EQ(state.present.BackBufferWidth, 0u);  // a reset leaves the size to the device
    EXPECT_NE(window->flags & kDxDeviceSwapChain, 0u);
    EXPECT_EQ(window->swapChain->device, state.device);
    EXPECT_EQ(state.applied.window, window);
    EXPECT_TRUE(state.applied.exclusive);
    // The device switches the display to its mode, not the runtime's windowed full screen.
    EXPECT_EQ(win::DisplayChanges(), (std::vector<win::DisplaySettings>{{32, 800, 600, 60}}));

    ASSERT_TRUE(SetDXWindowFullscreen(Handle(window), false, 0, 0, 32, 0));
    EXPECT_EQ(state.present.Windowed, 1);
    EXPECT_EQ(window->flags & kDxDeviceSwapChain, 0u);
    EXPECT_NE(window->swapChain->device, state.device);
    EXPECT_EQ(state.applied.window, nullptr);
    EXPECT_EQ(win::DisplayChanges(), (std::vector<win::DisplaySettings>{{32, 800, 600, 60}, {32, 1920, 1080, 60}}));
    // The window is back in its place, and draws at its own size again.
    win::RECT after{};
    win::GetWindowRect(hwnd, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(window->width, 640);
    EXPECT_EQ(window->height, 480);
    EXPECT_EQ(window->present.BackBufferWidth, 640u);
}

// The mode of exclusive full screen, from the adapter's list (the desktop's mode first, then 640 x
// 480 to 1600 x 900, all of 32 bits): the largest that fits in the size asked for; mode 0 when
// none fits.
TEST_F(LifecycleTest, ExclusiveFullscreenTakesTheListedModeOfTheSizeAskedFor) {
    struct Case {
        const char* name;
        int launchOptions;  // 1: Direct3D 9, 0: Direct3D 11
        std::int32_t width, height, depth;
        std::uint32_t chosenWidth, chosenHeight, chosenFormat;
    };
    constexpr std::uint32_t kX8R8G8B8 = 22, kA8R8G8B8 = 21;
    const Case cases[] = {
        {"a listed size", 1, 800, 600, 32, 800, 600, kX8R8G8B8},
        {"the desktop's size", 1, 1920, 1080, 32, 1920, 1080, kX8R8G8B8},
        {"between listed sizes", 1, 1100, 800, 32, 1024, 768, kX8R8G8B8},
        {"the larger area of two that fit", 1, 1280, 800, 32, 1280, 720, kX8R8G8B8},
        {"larger than every mode", 1, 4000, 3000, 32, 1920, 1080, kX8R8G8B8},
        {"smaller than every mode", 1, 320, 200, 32, 1920, 1080, kX8R8G8B8},
        {"a depth the adapter lists no mode of", 1, 800, 600, 16, 800, 600, kX8R8G8B8},
        {"negative", 1, -800, -600, 32, 1920, 1080, kX8R8G8B8},
        {"the largest int", 1, 0x7FFFFFFF, 0x7FFFFFFF, 32, 1920, 1080, kX8R8G8B8},
        {"Direct3D 11, 32 bits", 0, 800, 600, 32, 800, 600, kA8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseDirect3D();
        Facade().launchOptions = c.launchOptions;
        ASSERT_TRUE(EnsureDirect3D());
        Facade().fullscreenWidth = c.width;
        Facade().fullscreenHeight = c.height;
        Facade().fullscreenDepth = c.depth;
        PresentParameters present{};
        ChooseFullscreenMode(present);
        EXPECT_EQ(present.BackBufferWidth, c.chosenWidth);
        EXPECT_EQ(present.BackBufferHeight, c.chosenHeight);
        EXPECT_EQ(present.BackBufferFormat, c.chosenFormat);
        EXPECT_EQ(present.FullScreen_RefreshRateInHz, 60u);
    }
    ReleaseDirect3D();
}

TEST_F(LifecycleTest, TheExclusiveFlagIsDroppedWhileNoDeviceExists) {
    // No DX window yet: nothing to switch, and no record answers false.
    EXPECT_FALSE(SetDXWindowFullscreen(0, true, 0, 0, 0, 1));
    EXPECT_EQ(cmd::SetWindowFullscreen(0, 1, 0, 0, 0, 1), 0);
}

}  // namespace
}  // namespace orv::render::facade::test
