#pragma once
#include "platform/win/win_types.h"

// The process's own identity in window-system terms: its instance handle and thread ids.
namespace orv::platform::win {

// With no name, the instance handle of the running program (one fixed value per process); any
// other name gives null and ERROR_MOD_NOT_FOUND, since modules are not tracked here.
HINSTANCE GetModuleHandle(const char* moduleName);

// No module exports anything here (system libraries such as UXTHEME.DLL and USER32.DLL are never
// found by GetModuleHandle, and the program's own instance exports nothing): null with
// ERROR_PROC_NOT_FOUND for every module and name.
void* GetProcAddress(HINSTANCE module, const char* name);

// The calling thread's id (the kernel's thread id), unique among the threads that run.
DWORD GetCurrentThreadId();

}  // namespace orv::platform::win
