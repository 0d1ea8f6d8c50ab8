#pragma once
// Message numbers that programs and the system's dialogs agree on by name.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// The message number (0xC000 to 0xFFFF) of the name, the same for every call with that name
// (compared without regard to case) for the whole run; 0 with ERROR_INVALID_PARAMETER for a null
// or empty name, or ERROR_NOT_ENOUGH_QUOTA when every number is taken.
UINT RegisterWindowMessage(const char* name);

}  // namespace orv::platform::win
