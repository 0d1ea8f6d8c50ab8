#pragma once
// What the window system asks of a presenter that mirrors it onto a real display (platform/desktop).
// Each member starts as the fallback that means "no display": the window system runs headless.
// Only the runtime's start fills the members, when it finds a display to show the windows on; the
// engine assembled in tests never does.
namespace orv::platform::win {

struct DisplayPorts {
    // A message retrieval of the calling thread (PeekMessage, GetMessage before it waits) found
    // nothing to take: the presenter shows on the display what changed since it last looked.
    void (*idle)() = [] {};
};

const DisplayPorts& GetDisplayPorts();
// Installs the ports; DisplayPorts{} puts the fallbacks back.
void SetDisplayPorts(const DisplayPorts& ports);

}  // namespace orv::platform::win
