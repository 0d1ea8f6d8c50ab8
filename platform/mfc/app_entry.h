#pragma once

// The class library's program entry.
namespace orv::platform::mfc {

// Runs the application object on the calling thread, which becomes its thread (AfxGetThread):
// InitInstance, and when that succeeds, Run, whose result is returned as the exit code. When
// InitInstance fails, ExitInstance runs and its result is returned; the main window is left alone
// (the application has already dealt with whatever it made). Without an application object: -1.
int AfxWinMain();

}  // namespace orv::platform::mfc
