#pragma once
// The system's progress bar control: a child window of the class "msctls_progress32" that shows a
// position within a range as a filled bar, in blocks or (PBS_SMOOTH) continuous, from left to
// right or (PBS_VERTICAL) from bottom to top. The range is two unsigned 16-bit limits (0..100 at
// creation); the position is kept within the range. The control takes no input and tells nothing.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kProgressClass = "msctls_progress32";

inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;

inline constexpr UINT PBM_SETRANGE = 0x0401;  // lParam: minimum (low word), maximum (high word); the old range
inline constexpr UINT PBM_SETPOS = 0x0402;    // wParam: the position (signed); the old position
inline constexpr UINT PBM_GETRANGE = 0x0407;  // wParam: true for the minimum; lParam: PBRANGE* or 0
inline constexpr UINT PBM_GETPOS = 0x0408;

struct PBRANGE {
    int iLow;
    int iHigh;
};

}  // namespace orv::platform::win
