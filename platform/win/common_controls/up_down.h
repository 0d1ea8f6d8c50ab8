#pragma once
// The system's up-down control: a child window of the class "msctls_updown32", a pair of arrow
// buttons (one above the other, or side by side with UDS_HORZ) that step a position within a range
// of two signed 16-bit limits, the lower (0 at creation) and the upper (100). A left press on the
// up (or right) arrow steps the position one towards the upper limit, on the other arrow one
// towards the lower limit, never past either: with the lower limit above the upper one the up arrow
// lowers the position. The position is kept between the limits. The control has no partner window
// and tells its parent nothing.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kUpDownClass = "msctls_updown32";

inline constexpr DWORD UDS_HORZ = 0x0040;

inline constexpr UINT UDM_SETRANGE = 0x0465;  // lParam: upper limit (low word), lower limit (high word)
inline constexpr UINT UDM_GETRANGE = 0x0466;  // the upper limit in the low word, the lower in the high word
inline constexpr UINT UDM_SETPOS = 0x0467;    // lParam: the position (low word); the old position
inline constexpr UINT UDM_GETPOS = 0x0468;    // the position in the low word

}  // namespace orv::platform::win
