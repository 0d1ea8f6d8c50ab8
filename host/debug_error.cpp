#include "host/debug_error.h"

#include <cstdlib>

#include "platform/win/message_box.h"

namespace orv {

void ShowDebugErrorAndEnd(const char* text) {
    win::MessageBoxA(nullptr, text, "Debug Error",
                     win::MB_OK | win::MB_ICONERROR | win::MB_TASKMODAL | win::MB_SETFOREGROUND | win::MB_TOPMOST);
    // Ending the program is ending the process, with the exit code of a program that ended.
    std::_Exit(0);
}

void StopWithDebugError(const char* text) {
    ShowDebugErrorAndEnd(text);
    std::_Exit(0);
}

}  // namespace orv
