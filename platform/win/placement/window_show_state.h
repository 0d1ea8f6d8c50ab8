#pragma once
// Minimised, maximised and normal windows. ShowWindow (window_placement.h) moves a window between
// these states; a window keeps its normal (restored) rectangle while it is minimised or maximised.
//   Minimised: WS_MINIMIZE, an empty client area, SM_CXMINIMIZED x SM_CYMINIMIZED in size. A
//   top-level window is parked at (-32000, -32000), off the screen, as Windows parks minimised
//   windows when a task bar shows them; a child at the bottom-left corner of its parent's client
//   area. A minimum position given by SetWindowPlacement with WPF_SETMINPOSITION replaces either.
//   Maximised: WS_MAXIMIZE; a top-level window fills the work area (the screen less the task bar),
//   a child its parent's client area, with the outer frame (sizing frame, dialog frame or border)
//   pushed beyond each edge so that only the caption and client area show.
// Positions are in the parent's client coordinates (screen for top-level windows; the work area
// starts at the screen's corner, so work-area and screen coordinates agree).
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct WINDOWPLACEMENT {
    UINT length;   // must be sizeof(WINDOWPLACEMENT), 44
    UINT flags;    // WPF_*
    UINT showCmd;  // SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// Whether the window is minimised (WS_MINIMIZE) or maximised (WS_MAXIMIZE); false for no window.
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// Fills *placement (whose length must be 44): showCmd from the current state (SW_SHOWNORMAL also
// for a hidden window), the positions of the last minimising and maximising ((-1, -1) before the
// first), the normal rectangle, and WPF_RESTORETOMAXIMIZED when a minimised window restores to
// maximised. False with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_PARAMETER.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);

// Sets the normal rectangle (the window moves there when it is in the normal state), the minimum
// position (with WPF_SETMINPOSITION) and WPF_RESTORETOMAXIMIZED, then shows the window with
// placement->showCmd. Errors as for GetWindowPlacement; an unknown showCmd is
// ERROR_INVALID_PARAMETER and changes nothing.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

}  // namespace orv::platform::win
