#pragma once
// A window's text (the caption of a frame window, the label of a control). The calls go through
// messages, so a window procedure may keep its text itself; DefWindowProc keeps it in the window
// record: WM_NCCREATE stores the name given to CreateWindowEx, WM_SETTEXT replaces it (null gives
// the empty text), WM_GETTEXT copies it and WM_GETTEXTLENGTH gives its length.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Sends WM_SETTEXT and returns its result (nonzero when the text was set). False with
// ERROR_INVALID_WINDOW_HANDLE.
BOOL SetWindowText(HWND hwnd, const char* text);

// Copies at most maxCount - 1 characters of the text and a terminating zero into buffer (sends
// WM_GETTEXT). Returns the number of characters copied, without the zero; 0 for an empty text, a
// maxCount below 1 or a null buffer (ERROR_INVALID_PARAMETER), or a window that does not exist.
int GetWindowText(HWND hwnd, char* buffer, int maxCount);

// The length of the text in characters (sends WM_GETTEXTLENGTH).
int GetWindowTextLength(HWND hwnd);

}  // namespace orv::platform::win
