/*
 * Brings the runtime up around the program's main function and takes it down afterwards.
 * RunRuntime enters the class library's AfxWinMain, which finds the one application object and
 * calls InitInstance, then Run if that succeeded. InitInstance fills the shared host record that
 * Run and the rest of the host read. Run executes the program and turns its end, which arrives as
 * a ProgramEndJump, into the process exit code.
 */
#include "host/app/quon_app.h"

#include "host/app/application.h"
#include "host/app/host_state.h"
#include "host/app/program_end.h"
#include "host/app/shutdown.h"
#include "platform/win/window_styles.h"
#include "platform/win/def_window_proc.h"
#include "platform/win/last_error.h"
#include "platform/win/process.h"
#include "platform/win/window.h"
#include "platform/win/window_class.h"
#include "platform/win/timer.h"

namespace orv::host {
namespace {

constexpr char kMainWindowClass[] = "OrrivaneMainWindow";
constexpr platform::win::UINT_PTR kMainTimer = 1;
constexpr platform::win::UINT kMainTimerPeriodMs = 40;

platform::win::LRESULT MainWindowProc(platform::win::HWND hwnd, platform::win::UINT message, platform::win::WPARAM wParam, platform::win::LPARAM lParam) {
    return platform::win::DefWindowProc(hwnd, message, wParam, lParam);
}

// The hidden main window: a frameless, topmost popup of size 0 by 0 that owns timer 1.
platform::win::HWND CreateMainWindow() {
    platform::win::WNDCLASS wc{};
    wc.lpfnWndProc = &MainWindowProc;
    wc.hInstance = platform::win::GetModuleHandle(nullptr);
    wc.lpszClassName = kMainWindowClass;
    platform::win::RegisterClass(&wc);
    return platform::win::CreateWindowEx(platform::win::WS_EX_TOPMOST, kMainWindowClass, "", platform::win::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               wc.hInstance, nullptr);
}

// Constructed during static initialisation, since the class library expects the application object
// to exist before AfxWinMain runs.
CQuonApp g_application;

}  // namespace

bool CQuonApp::InitInstance() {
    HostState& host = Host();
    platform::mfc::CWinThread* thread = platform::mfc::AfxGetThread();
    host.mainThread = std::this_thread::get_id();
    platform::win::HWND window = CreateMainWindow();
    host.mainWindow = window;
    // The handle is duplicated last in the chain, so a null thread is never dereferenced.
    if (!window || !thread || !platform::mfc::DuplicateThreadHandle(thread->m_hThread, &host.mainThreadHandle)) {
        ShowCouldNotStart();
        return false;
    }
    CreateCallbackSlot();
    host.timerId = static_cast<std::uint32_t>(platform::win::SetTimer(window, kMainTimer, kMainTimerPeriodMs, nullptr));
    mainWindow_.m_hWnd = window;
    m_pMainWnd = &mainWindow_;
    host.application = this;
    return StartApplication();
}

int CQuonApp::Run() {
    HostState& host = Host();
    try {
        // Set inside the try block and before the program runs, so the flag is true only once a
        // ProgramEndJump would be caught here.
        host.endPointSaved = true;
        RunProgramMain();
        EndProgram(true);
    } catch (const ProgramEndJump&) {
        return ExitApplication();
    }
    return 0;
}

int RunRuntime() { return platform::mfc::AfxWinMain(); }

}  // namespace orv::host
