/*
 * Answers the version query with fixed values once the structure has passed the null and size
 * checks; a rejected structure is left unwritten.
 */
#include "platform/win/system/system_version.h"

#include <cstring>

#include "platform/win/system/last_error.h"

namespace orv::platform::win {

BOOL GetVersionEx(OSVERSIONINFO* info) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // Clears the whole array, so no old bytes remain behind the text.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::strcpy(info->szCSDVersion, "Service Pack 1");
    return 1;
}

}  // namespace orv::platform::win
