#pragma once
// The system's trackbar control: a child window of the class "msctls_trackbar32", a horizontal
// channel with a thumb (the hand) standing at a position within a range (0..100 at creation, the
// position kept within it) and tick marks below the channel: one at each end of the range, which
// the control draws by itself, and those placed with TBM_SETTIC. A left press on the thumb drags
// it, a press on the channel beside it moves it a page (a fifth of the range, at least one) towards
// the press, and the arrow keys move it a line (one); a press takes the focus. The control tells
// its parent nothing.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kTrackbarClass = "msctls_trackbar32";

inline constexpr UINT TBM_GETPOS = 0x0400;
inline constexpr UINT TBM_GETRANGEMIN = 0x0401;
inline constexpr UINT TBM_GETRANGEMAX = 0x0402;
inline constexpr UINT TBM_SETTIC = 0x0404;        // lParam: the position; false outside the range
inline constexpr UINT TBM_SETPOS = 0x0405;        // wParam: redraw; lParam: the position
inline constexpr UINT TBM_SETRANGE = 0x0406;      // wParam: redraw; lParam: minimum (low word), maximum (high word)
inline constexpr UINT TBM_SETRANGEMIN = 0x0407;   // wParam: redraw; lParam: the minimum
inline constexpr UINT TBM_SETRANGEMAX = 0x0408;   // wParam: redraw; lParam: the maximum
inline constexpr UINT TBM_CLEARTICS = 0x0409;     // wParam: redraw; the placed marks go
inline constexpr UINT TBM_GETPTICS = 0x040E;      // the placed marks' positions in ascending order (valid until
                                                  // the next change), null without one
inline constexpr UINT TBM_GETNUMTICS = 0x0410;    // the marks, the two end marks included
inline constexpr UINT TBM_GETTHUMBRECT = 0x0419;  // lParam: RECT*, the thumb in client coordinates

}  // namespace orv::platform::win
