#pragma once
// What DefWindowProc does with the left button on a window's frame while a person drives the
// windows with a real mouse (the display port's interactive()). Internal to platform/win; call
// without the state's mutex.
#include <functional>
#include <optional>

#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// The rectangle that dragging the `edge` (WMSZ_*) of `rect` by `offset` proposes.
RECT SizedRect(RECT rect, WPARAM edge, POINT offset);

// One step of a move or size loop: proposes `proposed` (screen coordinates) to the window by
// WM_SIZING with the `edge` when `sizing`, else WM_MOVING, which may change it, and places the
// window there (a child in its parent's coordinates; a move keeps the size). False when the window
// went away meanwhile.
bool ProposeAndPlace(HWND hwnd, bool sizing, WPARAM edge, RECT proposed);

// WM_NCLBUTTONDOWN (`hit` the hit-test area, `point` the screen point): a press on the caption
// sends WM_SYSCOMMAND SC_MOVE (not for a maximised window), one on a sizing edge SC_SIZE with the
// edge, one on a caption button follows the button until the release and, when the release is on
// the same button, sends its command (SC_MINIMIZE, SC_MAXIMIZE or SC_RESTORE, SC_CLOSE). Nothing
// while a window holds the mouse capture: its window procedure follows the press itself (as the
// skinned caption buttons do). True when it did one of these.
bool PressFrame(HWND hwnd, WPARAM hit, LPARAM point);

// WM_SYSCOMMAND SC_MOVE from the caption, or SC_SIZE with an edge (WMSZ_*), `point` the screen
// point of the press: the modal loop that moves or sizes the window with the mouse until the left
// button is released. It sends WM_ENTERSIZEMOVE, then at each move of the mouse proposes the new
// rectangle by WM_MOVING or WM_SIZING (no smaller than SM_CXMINTRACK x SM_CYMINTRACK), which the
// window may change, and places the window there; at the end WM_EXITSIZEMOVE. The thread's other
// messages run meanwhile.
void RunMouseSizeMove(HWND hwnd, WPARAM command, LPARAM point);

// Runs the thread's messages with the mouse captured for the window until the left button is
// released; each move of the mouse meanwhile goes to `moved` with the cursor's screen point, not
// to a window. Moves and the release that reached the queue before the capture count too. Ends
// early when the capture goes elsewhere, the window is destroyed or the program quits (WM_QUIT is
// put back for the program's loop). Returns the release's screen point, if it came.
std::optional<POINT> FollowLeftButton(HWND hwnd, const std::function<void(POINT)>& moved);

}  // namespace orv::platform::win::internal
