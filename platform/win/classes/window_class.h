#pragma once
// Window classes: a name (or atom) with the window procedure and defaults that windows of the
// class start with. Application classes belong to an instance; the system's own classes (the menu
// class "#32768", the desktop class "#32769" and the controls' classes such as "ScrollBar") belong to none and can be
// read with a null instance, copied and registered again under an application's instance.
#include "platform/win/win_types.h"

namespace orv::platform::win {

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;  // extra bytes per window, read and written with Get/SetWindowLongPtr
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;  // a name or MAKEINTATOM(atom)
};

// Registers a class for wc->hInstance (null means the program's instance). Returns the class atom,
// or 0 with ERROR_CLASS_ALREADY_EXISTS when that instance already has a class of that name, or
// ERROR_INVALID_PARAMETER for a missing name or procedure or negative extra sizes. Names compare
// without regard to case; a name "#n" (n below 0xC000) is the integer atom n.
ATOM RegisterClass(const WNDCLASS* wc);

// Fills *wc with the class that windows created for `instance` would get: the instance's own class,
// else a global class (CS_GLOBALCLASS), else a system class. A null instance reads system and global
// classes only. lpszClassName is returned as given. False with ERROR_CLASS_DOES_NOT_EXIST.
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);

// Removes the instance's own class (null means the program's instance). False with
// ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
BOOL UnregisterClass(const char* className, HINSTANCE instance);

}  // namespace orv::platform::win
