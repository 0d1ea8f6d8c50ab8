/*
 * Runs each frame test against engine state that outlives the test: the engine is assembled once
 * per process, while the window, the back-end choice and the test clock are set anew by SetUp. A
 * test then builds its scene through the command table, calls Step to move the clock and draw, and
 * reads the presented frame back with Pixel or Screenshot. TearDown destroys the windows before it
 * releases Direct3D, then puts the shared settings and the real clock back for whatever test runs
 * next.
 */
#include "tests/pipeline/frame/frame_fixture.h"

#include <cstdio>
#include <thread>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/clock/engine_clock.h"
#include "platform/d3d9/direct3d9.h"
#include "platform/dll/built_in_modules.h"
#include "platform/gfx/context.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/system/display_settings.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "scene/scene_state.h"
#include "services/clock/high_performance.h"
#include "tests/support/screen/presented_frame.h"

namespace orv::pipeline::test {

std::string BackEndName(const ::testing::TestParamInfo<BackEnd>& info) {
    return info.param == BackEnd::kD3D9 ? "Direct3D9" : "Direct3D11";
}

void FrameTest::SetUp() {
    // Static, so both back-ends and all tests in the process share one assembly and one main
    // window; later calls skip this block and only reset state.
    static bool assembled = false;
    if (!assembled) {
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        if (platform::gfx::OpenContext()) std::printf("GL renderer: %s\n", platform::gfx::RendererName().c_str());
        assembled = true;
    }
    platform::clock::UseTestClock(1000);
    gui::ResetCreationDefaults();
    platform::dll::ClearBuiltInModuleSwitches();
    platform::d3d9::ResetTestSwitches();
    platform::win::ResetDisplaySettings();
    host::Host().shutdownOnNoWindows = false;
    // Sync renders only on the program's main thread: the test's thread is that thread.
    host::Host().mainThread = std::this_thread::get_id();
    // Must be set before the window below is made: 1 stands for Direct3D 9 and 0 for Direct3D 11.
    // TearDown puts back 1 whichever was used.
    render::facade::Facade().launchOptions = GetParam() == BackEnd::kD3D9 ? 1 : 0;
    gui::CQuonWnd* made = render::facade::CreateDXWindowSimple(kWidth, kHeight, 32, 0, 0, 0);
    ASSERT_NE(made, nullptr);
    window = reinterpret_cast<std::uintptr_t>(made);
    hwnd = made->GetSafeHwnd();
    camera = cmd.GetDefaultCamera(0);
    ASSERT_NE(camera, 0u);
}

void FrameTest::TearDown() {
    render::facade::DestroyAllDXWindows();
    render::facade::ReleaseDirect3D();
    render::facade::ResetFrameSettings();
    render::facade::Facade().launchOptions = 1;
    platform::win::PumpPendingMessages();
    host::Host().shutdownOnNoWindows = true;
    platform::d3d9::ResetTestSwitches();
    services::ApplyHighPerformanceMode(false, true, false);
    platform::clock::UseRealClock();
}

void FrameTest::Step() {
    // Steps that catch up on ticks drop their frames; a few more steps reach the drawn one.
    const std::uint32_t before = scene::Scene().renderFrameNumber;
    // Stops at the first step that changes the frame number, so the clock moves by 17 when the
    // first Sync draws and by at most 170 over ten tries.
    for (int i = 0; i < 10 && scene::Scene().renderFrameNumber == before; ++i) {
        platform::clock::AdvanceTestClock(17);
        cmd.Sync(1, 0, 0);
    }
    // A failure here returns from Step only; the calling test goes on unless it checks for it.
    ASSERT_NE(scene::Scene().renderFrameNumber, before) << "no frame was drawn";
}

std::uint32_t FrameTest::Pixel(int x, int y) const { return orv::test::PresentedPixel(hwnd, x, y); }

void FrameTest::Screenshot(const std::string& name) const {
    const std::string api = GetParam() == BackEnd::kD3D9 ? "d3d9_" : "d3d11_";
    EXPECT_TRUE(orv::test::SavePresentedFrame(hwnd, api + name));
}

std::uintptr_t FrameTest::MakeSquare(float x, float y, float z, float side, std::uintptr_t* surface) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    const float h = side / 2;
    // Order is top left, top right, bottom right, bottom left: side 6 at (0, 0) gives (-3, 3), (3,
    // 3), (3, -3), (-3, -3). Both triangles share the diagonal from corner 0 to corner 2, and
    // callers set texture coordinates by these indices.
    const float corners[4][2] = {{x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x - h, y - h}};
    for (const auto& c : corners) cmd.AddSurfaceVertex(s, c[0], c[1], z, 0.0f, 0.0f);
    cmd.AddSurfaceTriangle(s, 0, 1, 2);
    cmd.AddSurfaceTriangle(s, 0, 2, 3);
    cmd.UpdateSurfaceNormals(s, 0, 60.0f);
    if (surface != nullptr) *surface = s;
    return mesh;
}

}  // namespace orv::pipeline::test
