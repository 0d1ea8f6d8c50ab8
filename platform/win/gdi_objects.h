#pragma once
#include "platform/win/win_types.h"

// Drawing objects in general. Regions are the only kind so far; brushes, pens, fonts and bitmaps
// join DeleteObject here when they come.
namespace orv::platform::win {

// Deletes the object (a region the program owns). False with ERROR_INVALID_HANDLE for anything
// else: a deleted or made-up handle, or a region that a window owns (SetWindowRgn).
BOOL DeleteObject(HGDIOBJ object);

}  // namespace orv::platform::win
