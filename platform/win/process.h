#pragma once
#include "platform/win/win_types.h"

// The process's own identity in window-system terms: its instance handle and thread ids.
namespace orv::platform::win {

// With no name, the instance handle of the running program (one fixed value per process); any
// other name gives null and ERROR_MOD_NOT_FOUND, since modules are not tracked here.
HINSTANCE GetModuleHandle(const char* moduleName);

// The calling thread's id (the kernel's thread id), unique among the threads that run.
DWORD GetCurrentThreadId();

}  // namespace orv::platform::win
