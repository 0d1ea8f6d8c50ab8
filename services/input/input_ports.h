#pragma once
// What the keyboard and mouse state asks of the window layer and the DX windows above it: the
// system window of a window object, the window object of the full-screen DX window and the window
// object under the cursor. Windows travel as their handles. Each member starts as the fallback that
// describes "no windows": no system window, no full-screen DX window, nothing under the cursor. The
// runtime fills the members once when it assembles the engine.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::services::input {

struct InputPorts {
    // The system window of a window object; null for none.
    platform::win::HWND (*windowSystemHandle)(std::uintptr_t window) = [](std::uintptr_t) -> platform::win::HWND {
        return nullptr;
    };
    // The window object of the DX window that has the display in full-screen mode; 0 when none.
    std::uintptr_t (*fullScreenDxWindow)() = []() -> std::uintptr_t { return 0; };
    // The innermost window object under the cursor among the runtime's windows; 0 when none.
    std::uintptr_t (*windowObjectUnderMouse)() = []() -> std::uintptr_t { return 0; };
};

const InputPorts& GetInputPorts();
// Installs the ports; InputPorts{} puts the fallbacks back.
void SetInputPorts(const InputPorts& ports);

}  // namespace orv::services::input
