#include "platform/win/system/process.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win/system/last_error.h"

namespace orv::platform::win {
namespace {

// The program's instance is named by the address of an object of ours: unique, never null and
// the same for the whole run.
char g_programInstance;

}  // namespace

HINSTANCE GetModuleHandle(const char* moduleName) {
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HINSTANCE>(&g_programInstance);
}

void* GetProcAddress(HINSTANCE /*module*/, const char* /*name*/) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

DWORD GetCurrentThreadId() {
    thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

}  // namespace orv::platform::win
