#pragma once
// Reading and changing the class of a window through one of its windows: the defaults that new
// windows of the class start with, and the class's extra bytes (index 0 and up, pointer-sized). A
// change reaches every window of the class that reads the class (cursor, background), but not the
// procedure of windows that exist already: GCLP_WNDPROC only gives later windows their procedure.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr int GCLP_MENUNAME = -8;
inline constexpr int GCLP_HBRBACKGROUND = -10;
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCLP_HMODULE = -16;
inline constexpr int GCL_CBWNDEXTRA = -18;
inline constexpr int GCL_CBCLSEXTRA = -20;
inline constexpr int GCLP_WNDPROC = -24;
inline constexpr int GCL_STYLE = -26;
inline constexpr int GCW_ATOM = -32;

// The value, or 0 with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_INDEX.
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);

// Stores the value and returns the previous one (0 with an error as above). Writable: the menu
// name, background, cursor, icon, procedure (not null: ERROR_INVALID_PARAMETER), class style and
// the extra bytes; the module, extra sizes and atom are read-only (ERROR_INVALID_INDEX). A menu
// name that is a text is copied.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

}  // namespace orv::platform::win
