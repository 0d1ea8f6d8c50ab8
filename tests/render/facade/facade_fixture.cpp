/*
 * Builds the engine once per process and gives each test a known state: a test clock, default
 * switches and display settings, and ports that record into the test's trace. SetUp installs the
 * recorder, the facade then calls its ports during a device reset, and each call adds one line
 * through Note(). TearDown destroys windows before the facade, and detaches the ports before the
 * recorder goes away with the test.
 */
#include "tests/render/facade/facade_fixture.h"

#include <cstdio>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/clock/engine_clock.h"
#include "platform/d3d9/device9.h"
#include "platform/d3d9/direct3d9.h"
#include "platform/dll/built_in_modules.h"
#include "platform/gfx/context.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/system/display_settings.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "services/clock/high_performance.h"

namespace orv::render::facade::test {

namespace {
// The port lambdas capture nothing and find their recorder here, so it must point to a live object
// whenever a port runs.
RecordingSubsystems* g_recording = nullptr;
void Record(const char* step) { g_recording->Note(step); }
}  // namespace

void RecordingSubsystems::Install() {
    g_recording = this;
    FacadePorts ports;
    ports.deleteQueuedQueries = [] { Record("DeleteQueuedQueries"); };
    ports.detachAndDeleteOcclusionRecords = [] { Record("DetachAndDeleteOcclusionRecords"); };
    ports.releaseSurfaceBuffers = [] { Record("ReleaseSurfaceBuffers"); };
    // The flag becomes a suffix in the trace, so the two kinds of release can be told apart.
    ports.releaseShaderTargets = [](bool native) {
        Record(native ? "ReleaseShaderTargets native" : "ReleaseShaderTargets");
    };
    ports.releaseTextureImageResources = [] { Record("ReleaseTextureImageResources"); };
    ports.loadTextureImageResources = [] { Record("LoadTextureImageResources"); };
    ports.recreateShaderTargets = [](bool native) {
        Record(native ? "RecreateShaderTargets native" : "RecreateShaderTargets");
    };
    ports.uploadMeshBuffers = [] { Record("UploadMeshBuffers"); };
    SetFacadePorts(ports);
}

void RecordingSubsystems::Note(const std::string& step) {
    int chains = 0;
    // Counts only windows that hold a swap chain at this moment, which shows whether a step ran
    // before or after the chains were released.
    for (const DXWindowRecord* window : DxWindows()) chains += window->swapChain != nullptr ? 1 : 0;
    std::string device = "none";
    // Without a native device the text stays "none"; any answer other than 0 counts as "lost",
    // even a device that is only waiting for its reset.
    if (platform::d3d9::Device9* native = d3d9::GetNativeDirect3DDevice9())
        device = native->TestCooperativeLevel() == 0 ? "ready" : "lost";
    trace.push_back(step + " chains=" + std::to_string(chains) + " device=" + device);
}

void FacadeTest::SetUp() {
    static bool assembled = false;
    if (!assembled) {
        runtime::AssembleEngine();
        host::InitThreads();
        // The hidden main window: the device's own window, shown and sized in exclusive full screen.
        host::Host().mainWindow = gui::CreateMainWindow();
        if (platform::gfx::OpenContext()) std::printf("GL renderer: %s\n", platform::gfx::RendererName().c_str());
    }
    assembled = true;
    platform::clock::UseTestClock(1000);
    gui::ResetCreationDefaults();
    platform::dll::ClearBuiltInModuleSwitches();
    platform::d3d9::ResetTestSwitches();
    platform::win::ResetDisplaySettings();
    savedShutdownOnNoWindows_ = host::Host().shutdownOnNoWindows;
    // Switched off so that closing a test's last window does not shut the program down; TearDown
    // restores it after the pending messages are handled.
    host::Host().shutdownOnNoWindows = false;
    recorder.Install();
}

void FacadeTest::TearDown() {
    DestroyAllDXWindows();
    ReleaseDirect3D();
    EXPECT_EQ(Facade().stateCache, nullptr);
    ResetFrameSettings();
    // Back to Direct3D 9, the back-end the next test expects.
    Facade().launchOptions = 1;
    Facade().apiName.clear();
    Facade().requested = {};
    Facade().applied = {};
    host::WriteDeveloperCell(host::kRenderFactoryCell, 0);
    host::WriteDeveloperCell(host::kFrameDrawCallbackCell, 0);
    SetFacadePorts({});
    platform::win::PumpPendingMessages();
    host::Host().shutdownOnNoWindows = savedShutdownOnNoWindows_;
    platform::d3d9::ResetTestSwitches();
    platform::win::ResetDisplaySettings();
    // The first DX window switched high-performance mode on; the test thread goes back to normal.
    services::ApplyHighPerformanceMode(false, true, false);
    platform::clock::UseRealClock();
}

DXWindowRecord* FacadeTest::MakeDXWindow(int width, int height) {
    gui::CQuonWnd* window = CreateDXWindowSimple(width, height, 32, 0, 0, 0);
    // A failed creation is recorded but not fatal, and null is returned, so callers must check
    // before using the record.
    EXPECT_NE(window, nullptr);
    return window != nullptr ? GetDXWindowRecord(window->Handle()) : nullptr;
}

std::uintptr_t FacadeTest::Handle(const DXWindowRecord* record) { return record->window->Handle(); }

}  // namespace orv::render::facade::test
