#pragma once
// Creating and destroying windows. A window belongs to the thread that created it: its messages
// are queued to that thread and it may only be destroyed there.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Creates a window of the class found for `instance` and `className` (see GetClassInfo) and returns
// its handle, or null. (x, y) is in the parent's client coordinates for WS_CHILD windows, in screen
// coordinates otherwise; for a window that is not a child, `parent` names its owner (the top-level
// window above the given one). `menu` is a child's id. The window procedure receives, in order:
//   WM_NCCREATE (a zero result fails the creation; WM_NCDESTROY follows),
//   WM_CREATE (a result of -1 fails it; WM_DESTROY and WM_NCDESTROY follow),
// and then, for a window created without WS_VISIBLE, WM_SIZE and WM_MOVE (client size and origin);
// with WS_VISIBLE the window is shown as by ShowWindow(SW_SHOW), and DefWindowProc's handling of the
// WM_WINDOWPOSCHANGED sends them; a top-level window is then activated (window_activation.h).
// The window's text starts as `windowName` (DefWindowProc's WM_NCCREATE stores it), and its client
// area is the rectangle less the frame its styles ask for (window_coordinates.h); for a window that
// is not a child, a non-null `menu` counts as a one-line menu bar. Top-level windows always get
// WS_CLIPSIBLINGS, overlapped ones also WS_CAPTION.
// New child windows go to the bottom of their siblings; new top-level windows to the top of their
// band (topmost windows above all others).
// Errors: ERROR_CANNOT_FIND_WND_CLASS, ERROR_INVALID_WINDOW_HANDLE (parent), ERROR_TLW_WITH_WSCHILD.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);

// Destroys the window, on its own thread only (else false with ERROR_ACCESS_DENIED). In order: hides
// it when visible, destroys the windows it owns, sends WM_DESTROY to it and then to its descendants
// (parents before children), then WM_NCDESTROY to the descendants and last to it (children before
// parents). Its timers and the messages posted to it go with it. Handles are never reused.
BOOL DestroyWindow(HWND hwnd);

// Whether the handle names an existing window (true during WM_DESTROY and WM_NCDESTROY).
BOOL IsWindow(HWND hwnd);

// The desktop: the parent of every top-level window, covering the whole screen.
HWND GetDesktopWindow();

}  // namespace orv::platform::win
