#pragma once
// Input from outside the program: tests, and the presenter on a real display, feed the keyboard
// and the mouse through these calls only. Each call posts the messages the event makes to
// the queue of the window that takes it, as the system's input would; they run when that thread
// pumps its messages (TranslateMessage adds the characters of typed keys).
#include "platform/win/win_types.h"

namespace orv::platform::win {

// A key by its set-1 scan code (1..255); `extended` for the keys of the extended set (right
// Control and Alt, the arrow block, ...). The key goes to the focus window, or as a system key to
// the active window when no window has the focus; nowhere when there is neither. While Alt is held
// keys are system keys (WM_SYSKEYDOWN, WM_SYSKEYUP; KF_ALTDOWN in lParam's high word), and so is
// F10. A key pressed again while held is a repeat (bit 30 of lParam set).
void InjectKeyDown(int scanCode, bool extended = false);
void InjectKeyUp(int scanCode, bool extended = false);
// A typed character (WM_CHAR) to the window that takes keys; typed while the left Alt key is held,
// a system character (WM_SYSCHAR, KF_ALTDOWN set), which opens the menu bar's entry of that
// mnemonic. The right Alt key types characters of its own on many keyboards (AltGr).
void InjectCharacter(unsigned character);
// Whether TranslateMessage types the printable characters of injected keys: on at start. A display
// that delivers the text typed as characters of its own (InjectCharacter) turns it off, so that a
// letter is not typed twice; keys then type only tab, return, backspace and escape.
void SetKeysTypePrintableCharacters(bool on);

// Moves the cursor to the screen point (kept inside the screen and ClipCursor's rectangle), then
// posts WM_MOUSEMOVE (client coordinates) or WM_NCMOUSEMOVE (hit-test area, screen coordinates) to
// the capturing window or the window under the cursor, which WM_NCHITTEST decides. Without a
// capture, that window first gets WM_SETCURSOR (itself, hit-test area and the mouse message).
void InjectMouseMove(int x, int y);
// Presses or releases a button (0 left, 1 right, 2 middle) at the cursor, routed like a move. A
// press in a window whose top-level window is not active first sends it WM_MOUSEACTIVATE (that
// top-level window, hit-test area and the press's message); unless the answer says not to, the
// top-level window is activated with WA_CLICKACTIVATE, and unless it says to eat the press, the
// press goes on (WM_SETCURSOR, then the button message). A second press of the same button on the same
// window and area within the double-click time and distance is a double click: WM_xBUTTONDBLCLK for
// the client area of a class with CS_DBLCLKS, WM_NCxBUTTONDBLCLK for the non-client area.
void InjectMouseButton(int button, bool down);
// Press and release at the screen point, after moving there.
void InjectClick(int x, int y, int button = 0);
// Turns the wheel by `delta` (120 per notch, positive away from the user): WM_MOUSEWHEEL to the
// focus window, else to the window under the cursor.
void InjectMouseWheel(int delta);

// The messages of those events for the point `at` where they happened, the cursor having been
// moved there already (SetCursorPos): how a presenter hands a window of another thread its mouse
// input, which that thread routes when it next looks at its messages while the cursor is where the
// real pointer is at once. InjectMouseMove is SetCursorPos followed by RouteMouseMove at the
// cursor, InjectMouseButton and InjectMouseWheel their Route forms at the cursor.
void RouteMouseMove(POINT at);
void RouteMouseButton(int button, bool down, POINT at);
void RouteMouseWheel(int delta, POINT at);

// The modal loops the system runs while the user drags a window's caption or one of its sizing
// edges. Each sends WM_ENTERSIZEMOVE, then for every step moves the cursor to its start position
// plus the step's offset, proposes the window's new screen rectangle by WM_MOVING (moved by the
// offset) or WM_SIZING (`edge`, one of WMSZ_*: those edges moved by the offset), which the window
// may change, places the window there, and runs the messages waiting in the queue as the loop
// does; at the end, WM_EXITSIZEMOVE. A window destroyed during the loop ends it.
void InjectMoveLoop(HWND hwnd, const POINT* offsets, int count);
void InjectSizeLoop(HWND hwnd, WPARAM edge, const POINT* offsets, int count);

// The double-click time on the engine clock, and the largest distance on each axis.
inline constexpr DWORD kDoubleClickMs = 500;
inline constexpr LONG kDoubleClickDistance = 2;

// Runs the messages waiting in the calling thread's queue (translating and dispatching each) and
// returns how many ran. WM_QUIT is put back for the program's own loop and ends the run.
int PumpPendingMessages();

}  // namespace orv::platform::win
