#pragma once

// Ending windows: the kill that programs, parents, the main window and shutdown ask for, and the
// kills that had to wait for a window procedure to return.
namespace orv::gui {

class CQuonWnd;

// Kills the window: sets its terminate flag and runs its destroy operation, whose result is the
// result. While the window or a descendant is inside its window procedure the kill waits: it is
// carried out when the last of those calls returns, and the result is true. When the kill leaves
// the main window alone under shutdown-on-no-windows, the program ends here.
bool KillQuonWindow(CQuonWnd* window);

// Kills every window of the top-level list but the main window.
void KillOtherTopLevelWindows();

// Called when the outermost window-procedure call of `window` returns: carries out the kill that
// waited for it, of the window itself or of the nearest ancestor that is no longer busy.
void RunDeferredKills(CQuonWnd& window);

}  // namespace orv::gui
