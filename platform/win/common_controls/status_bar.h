#pragma once
// The system's status bar control: a child window of the class "msctls_statusbar32" that docks
// itself along the bottom of its parent's client area, across its width at its own height
// (kStatusBarHeight), whenever it is moved or sized, and shows texts in parts laid side by side.
// Each part ends at its right edge (pixels from the bar's left edge; -1 reaches the bar's right
// edge) and starts where the part before it ends. A new bar has one part reaching the edge. At
// most 256 parts exist; changing the parts keeps the texts of those that stay. It takes no input.
// WM_PAINT with a device context in wParam paints into that context.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kStatusBarClass = "msctls_statusbar32";

inline constexpr int kStatusBarHeight = 20;
inline constexpr int kStatusBarMaxParts = 256;

inline constexpr UINT SB_SETTEXT = 0x0401;        // wParam: part (low byte) | drawing type; lParam: text
inline constexpr UINT SB_GETTEXT = 0x0402;        // wParam: part; lParam: buffer for the length + 1
inline constexpr UINT SB_GETTEXTLENGTH = 0x0403;  // wParam: part; the length (low word) and drawing type
inline constexpr UINT SB_SETPARTS = 0x0404;       // wParam: count (1..256); lParam: int right edges
inline constexpr UINT SB_GETPARTS = 0x0406;       // wParam: room; lParam: int buffer or 0; the part count

// Drawing types (high byte of the low word of SB_SETTEXT's wParam).
inline constexpr WPARAM SBT_NOBORDERS = 0x0100;
inline constexpr WPARAM SBT_POPOUT = 0x0200;

}  // namespace orv::platform::win
