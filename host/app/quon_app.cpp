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

namespace orv {
namespace {

constexpr char kMainWindowClass[] = "OrrivaneMainWindow";
constexpr win::UINT_PTR kMainTimer = 1;
constexpr win::UINT kMainTimerPeriodMs = 40;

win::LRESULT MainWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// The hidden main window: a frameless, topmost popup of size 0 by 0 that owns timer 1.
win::HWND CreateMainWindow() {
    win::WNDCLASS wc{};
    wc.lpfnWndProc = &MainWindowProc;
    wc.hInstance = win::GetModuleHandle(nullptr);
    wc.lpszClassName = kMainWindowClass;
    win::RegisterClass(&wc);
    return win::CreateWindowEx(win::WS_EX_TOPMOST, kMainWindowClass, "", win::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               wc.hInstance, nullptr);
}

CQuonApp g_application;

}  // namespace

bool CQuonApp::InitInstance() {
    HostState& host = Host();
    mfc::CWinThread* thread = mfc::AfxGetThread();
    host.mainThread = std::this_thread::get_id();
    win::HWND window = CreateMainWindow();
    host.mainWindow = window;
    if (!window || !thread || !mfc::DuplicateThreadHandle(thread->m_hThread, &host.mainThreadHandle)) {
        ShowCouldNotStart();
        return false;
    }
    CreateCallbackSlot();
    host.timerId = static_cast<std::uint32_t>(win::SetTimer(window, kMainTimer, kMainTimerPeriodMs, nullptr));
    mainWindow_.m_hWnd = window;
    m_pMainWnd = &mainWindow_;
    host.application = this;
    return StartApplication();
}

int CQuonApp::Run() {
    HostState& host = Host();
    try {
        host.endPointSaved = true;
        RunProgramMain();
        EndProgram(true);
    } catch (const ProgramEndJump&) {
        return ExitApplication();
    }
    return 0;
}

int RunRuntime() { return mfc::AfxWinMain(); }

}  // namespace orv
