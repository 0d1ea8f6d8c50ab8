#pragma once
// The runtime's start of the desktop: the windows shown on the display through the presenter, or a
// headless run.

namespace orv::runtime {

// The runtime's start chooses between showing the windows on the display and a headless run
// (platform/desktop/desktop_choice.h). With the presenter, it is started on the program's main
// thread and installed as the window system's display port, and the clipboard's text is shared
// with the desktop's. The engine assembled in tests never calls this, so every test runs headless
// unless it starts a presenter itself.
void StartDesktop();

// Undoes StartDesktop at the program's end: the window system and the clipboard go back to their
// headless fallbacks, and the presenter closes its real windows and SDL's video, leaving no
// connection to the display server behind. Nothing when the presenter was not started.
void StopDesktop();

}  // namespace orv::runtime
