/*
 * Connects the class library's application entry to the runtime: InitInstance prepares the main
 * window, callback slot and timer before StartApplication, and Run executes the compiled program.
 * Whether the program ends by ProgramEndJump or by returning, the shutdown starts from Run's own
 * frame.
 */
#include "host/app/lifecycle/quon_app.h"

#include "host/app/lifecycle/application.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/lifecycle/program_end.h"
#include "host/app/lifecycle/shutdown.h"
#include "host/app/state/host_state.h"
#include "platform/win/messages/timer.h"

namespace orv::host {
namespace {

constexpr platform::win::UINT_PTR kMainTimer = 1;
constexpr platform::win::UINT kMainTimerPeriodMs = 40;

CQuonApp g_application;

}  // namespace

bool CQuonApp::InitInstance() {
    HostState& host = Host();
    platform::mfc::CWinThread* thread = platform::mfc::AfxGetThread();
    host.mainThread = std::this_thread::get_id();
    platform::mfc::CWnd* window = Engine().CreateMainWindow();
    host.mainWindow = window;
    // The tests run left to right, so the thread is known to exist when its handle is read.
    if (!window || !thread || !platform::mfc::DuplicateThreadHandle(thread->m_hThread, &host.mainThreadHandle)) {
        ShowCouldNotStart();
        return false;
    }
    CreateCallbackSlot();
    host.timerId = static_cast<std::uint32_t>(
        platform::win::SetTimer(window->GetSafeHwnd(), kMainTimer, kMainTimerPeriodMs, nullptr));
    Engine().TurnMainWindowFrameOn();
    // host.mainWindow and host.timerId are filled by now, because a failing StartApplication shuts
    // down and uses both.
    m_pMainWnd = window;
    host.application = this;
    return StartApplication();
}

int CQuonApp::Run() {
    HostState& host = Host();
    try {
        // TakeProgramEnd refuses to end the program until this is set.
        host.endPointSaved = true;
        RunProgramMain();
    } catch (const ProgramEndJump&) {
        return ExitApplication();
    }
    // The main function returned: the program ends as EndProgram would end it, without throwing
    // to this very frame (an exception costs every program's end the unwinder's search).
    return TakeProgramEnd(true) ? ExitApplication() : 0;
}

int RunRuntime() { return platform::mfc::AfxWinMain(); }

}  // namespace orv::host
