#pragma once

// Ending windows: the kill that programs, parents, the main window and shutdown ask for.
namespace orv::gui {

class CQuonWnd;

// Kills the window: sets its terminate flag and runs its destroy operation, whose result is the
// result. While the window or a descendant is inside its window procedure (or a callback it
// raised) the kill is refused: nothing happens and the result is true. When the kill leaves the
// main window alone under shutdown-on-no-windows, the program ends here.
bool KillQuonWindow(CQuonWnd* window);

// Kills every window of the top-level list but the main window.
void KillOtherTopLevelWindows();

}  // namespace orv::gui
