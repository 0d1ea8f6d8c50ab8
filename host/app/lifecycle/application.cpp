#include "host/app/lifecycle/application.h"

#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/lifecycle/shutdown.h"
#include "host/app/loop/main_loop.h"
#include "host/app/state/host_state.h"
#include "host/app/state/instance_folder.h"
#include "host/faults/notices.h"
#include "host/image/program_image.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"
#include "platform/win/windows/window.h"

namespace orv::host {
namespace {

constexpr char kSystemMenuClass[] = "#32768";
platform::win::WNDPROC g_systemMenuProc = nullptr;

// The system menu class runs through the runtime first; it passes every message on unchanged.
platform::win::LRESULT MenuClassWindowProc(platform::win::HWND hwnd, platform::win::UINT message,
                                           platform::win::WPARAM wParam, platform::win::LPARAM lParam) {
    return g_systemMenuProc ? g_systemMenuProc(hwnd, message, wParam, lParam)
                            : platform::win::DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterSystemMenuClass() {
    platform::win::WNDCLASS wc{};
    if (!platform::win::GetClassInfo(nullptr, kSystemMenuClass, &wc)) return;
    g_systemMenuProc = wc.lpfnWndProc;
    wc.hInstance = platform::win::GetModuleHandle(nullptr);
    wc.lpfnWndProc = &MenuClassWindowProc;
    platform::win::SetLastError(0);
    platform::win::RegisterClass(&wc);  // a failed registration changes nothing that start-up needs
}

bool FailStart() {
    ShowCouldNotStart();
    ShutdownApplication();
    return false;
}

// A step that showed a fatal error has already told the user; start-up only shuts down.
bool FatalShown() {
    if (!Host().fatalBeforeRun) return false;
    ShutdownApplication();
    return true;
}

}  // namespace

void ShowCouldNotStart() { ShowMessageBox("Could not start application.", 1, 1, 0, ""); }

bool StartApplication() {
    HostState& host = Host();
    RegisterSystemMenuClass();
    InitSubsystems();
    if (FatalShown()) return false;
    if (!CreateInstanceFolder(host.appFolderPath)) return FailStart();
    // The data-file library is written out and loaded at the first opening of a data file
    // (services/datafiles), so a program that opens none never pays for it.
    if (!BindProgram()) return FailStart();
    return !FatalShown();
}

void InitSubsystems() {
    EngineSubsystems& engine = Engine();
    engine.InitCommandLock();
    engine.InitConsoleState();
    engine.InitDataFileBindings();
    engine.InitFileFunctionTable();
    engine.InitInputState();
    engine.InitNetwork();
    engine.InitSoundOutput();
    engine.InitTimers();
    engine.InitJoysticks();
    engine.InitTrayHook();
    engine.InitAviFiles();
    engine.InitGuiCore();
    engine.Init3DEngineStartValues();
    engine.InitWorldListLock();
    engine.InitPhysics();
    engine.InitThreads();
}

void RunProgramMain() {
    HostState& host = Host();
    host.inProgramCode = true;
    RunStartStep();
    if (host.programEntry) host.programEntry();
    host.inProgramCode = false;
}

}  // namespace orv::host
