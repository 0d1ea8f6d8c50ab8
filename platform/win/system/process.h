#pragma once
// The process's own identity in window-system terms: its instance handle and thread ids, and the
// system library that every window program has loaded.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// With no name, the instance handle of the running program (one fixed value per process). The
// window system's own library, "USER32.DLL" (or "USER32"; any case), is always loaded and has a
// fixed handle too. Any other name gives null and ERROR_MOD_NOT_FOUND: other modules (UXTHEME.DLL
// among them) are never loaded here.
HINSTANCE GetModuleHandle(const char* moduleName);

// USER32.DLL exports "SetLayeredWindowAttributes" (layered_window.h), the one function the runtime
// looks up by name. Every other module and name gives null and ERROR_PROC_NOT_FOUND.
void* GetProcAddress(HINSTANCE module, const char* name);

// The calling thread's id (the kernel's thread id), unique among the threads that run.
DWORD GetCurrentThreadId();

}  // namespace orv::platform::win
