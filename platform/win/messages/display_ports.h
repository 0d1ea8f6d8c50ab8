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
    // A message retrieval found no posted message to take: the presenter feeds the display's next
    // input event (a key, a move of the mouse, ...) into the window system, which posts the
    // messages it makes, as the system takes its input after the posted messages and before
    // painting and timers. False when there is none, or on a thread that does not take the
    // display's input.
    bool (*input)() = [] { return false; };
    // A person drives the windows with a real mouse and keyboard: GetMessage waits in short slices,
    // looking at the display between them, and DefWindowProc turns presses on a window's caption,
    // sizing edges and caption buttons into moving, sizing, minimising, maximising and closing it.
    bool (*interactive)() = [] { return false; };
    // A top-level window of the calling thread stopped showing (hidden, minimised, or hidden on its
    // way to being destroyed, as every window of a modal loop that ends is): the presenter takes the
    // real windows of the windows that no longer show off the display at once, so that a program
    // that works for a while before it next looks at its messages never shows a dead window. What
    // they uncovered is shown again at the next idle look.
    void (*withdraw)() = [] {};
};

const DisplayPorts& GetDisplayPorts();
// Installs the ports; DisplayPorts{} puts the fallbacks back.
void SetDisplayPorts(const DisplayPorts& ports);

}  // namespace orv::platform::win
