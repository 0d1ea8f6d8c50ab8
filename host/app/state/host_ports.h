#pragma once
// What the host asks of the layers built on it outside its life-cycle steps (those are the ordered
// list in engine_hooks.def): the window layer's adopted windows and system windows for the
// developer data, the render facade's factory for the developer data, and the input state after a
// message box. Each member starts as the fallback that
// describes "not present"; the runtime fills the members once when it assembles the engine.
// Nothing here names a type of a later layer: windows travel as their handles.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::host {

struct HostPorts {
    // The foreign window handle that the window object adopted at its creation; 0 for none, for a
    // handle that is no window object, or without the window layer.
    std::uintptr_t (*adoptedWindowHandle)(std::uintptr_t window) = [](std::uintptr_t) -> std::uintptr_t { return 0; };
    // The system window of a window object, where the developer data keeps a window's user
    // pointer; null for none, or without the window layer.
    platform::win::HWND (*windowSystemHandle)(std::uintptr_t window) = [](std::uintptr_t) -> platform::win::HWND {
        return nullptr;
    };
    // The render factory (an Ax::RenderFactory) that the render facade uses while the facade
    // exists; 0 without a facade, or without the render layer.
    std::uintptr_t (*facadeRenderFactory)() = []() -> std::uintptr_t { return 0; };
    // Clears the key and button down states after a modal dialog or message box (their hit counts
    // stay); nothing without the input service.
    void (*clearInputDownStates)() = [] {};
};

const HostPorts& GetHostPorts();
// Installs the ports; HostPorts{} puts the fallbacks back.
void SetHostPorts(const HostPorts& ports);

}  // namespace orv::host
