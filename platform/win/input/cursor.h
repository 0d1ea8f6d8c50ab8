#pragma once
// The cursor, the mouse capture and the windows under a point.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// The cursor's screen position.
BOOL GetCursorPos(POINT* point);
// Moves the cursor, kept inside the screen and the ClipCursor rectangle. Sends no message: the next
// injected mouse event starts from there.
BOOL SetCursorPos(int x, int y);
// Keeps the cursor inside the rectangle (screen coordinates, right and bottom excluded); null frees
// it. The cursor is moved inside at once.
BOOL ClipCursor(const RECT* rect);
// Adds 1 (show) or subtracts 1 from the display count; the cursor shows while it is 0 or more.
// Returns the new count.
int ShowCursor(BOOL show);
// Sets the cursor's shape; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The cursor as a presenter shows it: CURSOR_SHOWING in flags while the display count is 0 or
// more, the shape and the screen position. False for a null record.
inline constexpr DWORD CURSOR_SHOWING = 0x00000001;
struct CURSORINFO {
    DWORD cbSize;
    DWORD flags;
    HCURSOR hCursor;
    POINT ptScreenPos;
};
BOOL GetCursorInfo(CURSORINFO* info);

// The system's standard cursors, as LoadCursor names them.
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const char* const IDC_NO = MAKEINTRESOURCE(32648);
inline const char* const IDC_HAND = MAKEINTRESOURCE(32649);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const char* const IDC_HELP = MAKEINTRESOURCE(32651);

// A standard cursor, with a null instance and one of the IDC_ names: the same shared handle at
// every call, never to be destroyed. The shapes are recorded, not drawn. Programs carry no cursor
// resources, so anything else fails: null with ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// The IDC_ number of a standard cursor that LoadCursor gave; 0 for any other handle (a cursor made
// from an image is an icon with a hot spot, see platform/gdi/icons.h).
WORD StandardCursorId(HCURSOR cursor);

// Every mouse message goes to the window (of the calling thread) until ReleaseCapture; the window
// losing the capture gets WM_CAPTURECHANGED. Returns the previous capture window.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
// The capturing window, or null (also once that window is destroyed).
HWND GetCapture();

// The deepest visible and enabled window at the screen point, or null.
HWND WindowFromPoint(POINT point);

// ChildWindowFromPointEx's flags.
inline constexpr UINT CWP_ALL = 0x0000;
inline constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
inline constexpr UINT CWP_SKIPDISABLED = 0x0002;
// The direct child of `parent` at the point (parent's client coordinates), skipping children as the
// flags say; the parent itself when the point lies in it but in none of those children; null when it
// lies outside the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

}  // namespace orv::platform::win
