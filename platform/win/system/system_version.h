#pragma once
// The version of the window system that the runtime sees. It answers Windows 7 with Service
// Pack 1 (6.1, build 7601), so that the window layer takes its paths for Windows XP and later;
// the look it draws for stays the classic one, since no theme library is found (GetModuleHandle
// names no system module: every theme query of the runtime answers "not themed").
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;  // must be sizeof(OSVERSIONINFO), 148
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);

// Fills *info; false with ERROR_INSUFFICIENT_BUFFER when dwOSVersionInfoSize is not 148, or
// ERROR_INVALID_PARAMETER for a null pointer.
BOOL GetVersionEx(OSVERSIONINFO* info);

}  // namespace orv::platform::win
