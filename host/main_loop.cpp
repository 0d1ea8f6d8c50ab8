#include "host/main_loop.h"

#include "host/host_state.h"
#include "host/program_end.h"
#include "platform/win/message_queue.h"

namespace orv {

// Pumps the main thread's window messages; a quit message ends the program.
void RunMainLoopStep(bool, bool, bool) {
    if (!IsOutsideCallback()) return;
    HostState& host = Host();
    host.inProgramCode = false;
    win::MSG msg;
    bool quit = false;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (msg.message == win::WM_QUIT) {
            quit = true;
            break;
        }
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
    }
    host.inProgramCode = true;
    if (quit) EndProgram(true);
}

}  // namespace orv
