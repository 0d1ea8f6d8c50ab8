#pragma once
// Layered windows: a window with WS_EX_LAYERED is blended onto what lies below it on the screen,
// with a constant alpha (LWA_ALPHA) and without the pixels of one key colour (LWA_COLORKEY), as
// SetLayeredWindowAttributes last said. Until that call a layered window does not show on the
// screen; taking WS_EX_LAYERED away forgets the attributes. The screen image (screen_image.h) is
// where the blending shows; a window's own surface keeps its pixels unblended.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr DWORD WS_EX_LAYERED = 0x00080000;

inline constexpr DWORD LWA_COLORKEY = 0x00000001;
inline constexpr DWORD LWA_ALPHA = 0x00000002;

// Stores the attributes. False with ERROR_INVALID_WINDOW_HANDLE, or ERROR_INVALID_PARAMETER when
// the window lacks WS_EX_LAYERED.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);

// The attributes last set (any pointer may be null). False with the errors above, and for a layered
// window whose attributes were never set.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

}  // namespace orv::platform::win
