#pragma once
// A window's big and small icon, kept by the default window procedure: WM_SETICON (wParam
// ICON_BIG or ICON_SMALL, lParam the icon or null) stores one and answers the one it replaces;
// WM_GETICON answers the one asked for (null when none was set). The classic caption shows the
// small icon, else the big one, else the class's icon, else the application icon.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

}  // namespace orv::platform::win
