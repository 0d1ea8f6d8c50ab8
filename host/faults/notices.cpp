#include "host/faults/notices.h"

#include "host/app/loop/modal_wait.h"
#include "host/app/state/host_ports.h"
#include "platform/win/messages/message_box.h"

namespace orv::host {
namespace {

unsigned ButtonFlags(std::int32_t type) {
    switch (static_cast<std::uint32_t>(type) & 0xFFFF) {
        case 2:
            return platform::win::MB_OKCANCEL;
        case 4:
            return platform::win::MB_ABORTRETRYIGNORE;
        case 8:
            return platform::win::MB_RETRYCANCEL;
        case 16:
            return platform::win::MB_YESNO;
        case 32:
            return platform::win::MB_YESNOCANCEL;
        default:
            return platform::win::MB_OK;
    }
}

unsigned IconFlags(std::int32_t kind) {
    switch (static_cast<std::uint32_t>(kind) & 0xFFFF) {
        case 1:
            return platform::win::MB_ICONWARNING;
        case 2:
            return platform::win::MB_ICONINFORMATION;
        case 4:
            return platform::win::MB_ICONQUESTION;
        case 8:
            return platform::win::MB_ICONERROR;
        default:
            return 0;
    }
}

std::int32_t Answer(int pressed) {
    switch (pressed) {
        case platform::win::IDOK:
            return 5;
        case platform::win::IDCANCEL:
            return 2;
        case platform::win::IDABORT:
            return 1;
        case platform::win::IDRETRY:
            return 6;
        case platform::win::IDIGNORE:
            return 3;
        case platform::win::IDYES:
            return 7;
        case platform::win::IDNO:
            return 4;
        default:
            return 0;  // includes 0, the system's answer when the box could not be shown
    }
}

}  // namespace

std::int32_t ShowMessageBox(const char* text, std::int32_t type, std::int32_t kind, std::uintptr_t window,
                            const char* caption) {
    // Owned by the given window's system window, which it opens centred over; by none (centred on the
    // screen) without a window, or for a handle that is no window.
    const platform::win::HWND owner = window != 0 ? GetHostPorts().windowSystemHandle(window) : nullptr;
    if (caption == nullptr || *caption == '\0') caption = "Notice";
    const unsigned flags = ButtonFlags(type) | IconFlags(kind) | platform::win::MB_TASKMODAL |
                           platform::win::MB_SETFOREGROUND | platform::win::MB_TOPMOST;
    int pressed = 0;
    {
        ModalWait wait;
        pressed = platform::win::MessageBoxA(owner, text, caption, flags);
    }
    // Keys and buttons released while the box held the input would otherwise read as held.
    GetHostPorts().clearInputDownStates();
    return Answer(pressed);
}

}  // namespace orv::host
