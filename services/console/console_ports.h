#pragma once
// What Print asks of the DX windows, which the render devices keep above the console. Each member
// starts as the fallback that describes "no DX windows": none exist, nothing is printed on them.
// The runtime fills the members once when it assembles the engine.

namespace orv::services::console {

struct ConsolePorts {
    // Whether at least one DX window exists; then Print writes to them and not to the console.
    bool (*dxWindowsExist)() = [] { return false; };
    // Adds the text (an empty text as a single blank) as a printed text line to every DX window,
    // first to last.
    void (*printToDxWindows)(const char* text) = [](const char*) {};
};

const ConsolePorts& GetConsolePorts();
// Installs the ports; ConsolePorts{} puts the fallbacks back.
void SetConsolePorts(const ConsolePorts& ports);

}  // namespace orv::services::console
