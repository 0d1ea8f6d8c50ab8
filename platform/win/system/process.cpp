#include "platform/win/system/process.h"

#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

#include "platform/win/placement/layered_window.h"
#include "platform/win/system/last_error.h"

namespace orv::platform::win {
namespace {

// Modules are named by the addresses of objects of ours: unique, never null and the same for the
// whole run.
char g_programInstance;
char g_user32;

HINSTANCE User32() { return reinterpret_cast<HINSTANCE>(&g_user32); }

}  // namespace

HINSTANCE GetModuleHandle(const char* moduleName) {
    if (moduleName == nullptr) return reinterpret_cast<HINSTANCE>(&g_programInstance);
    if (::strcasecmp(moduleName, "USER32.DLL") == 0 || ::strcasecmp(moduleName, "USER32") == 0) return User32();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

void* GetProcAddress(HINSTANCE module, const char* name) {
    if (module == User32() && name != nullptr && std::strcmp(name, "SetLayeredWindowAttributes") == 0)
        return reinterpret_cast<void*>(&SetLayeredWindowAttributes);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

DWORD GetCurrentThreadId() {
    thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

}  // namespace orv::platform::win
