#pragma once
// Where a docked common control (status bar, tool bar) lies in its parent: across the parent's
// client width at its own height, along the top or the bottom edge. Internal to platform/win.
#include "platform/win/messages/window_messages.h"
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Common control styles: where the control aligns itself in its parent.
inline constexpr DWORD CCS_TOP = 0x0001;
inline constexpr DWORD CCS_BOTTOM = 0x0003;
inline constexpr DWORD CCS_NODIVIDER = 0x0040;

namespace internal {

// A placement on its way (WM_WINDOWPOSCHANGING) that moves or sizes the control becomes the docked
// one: x 0, across the parent's client width, `height` high, at the top or at the bottom.
void DockPlacement(HWND control, WINDOWPOS& pos, int height, bool top);
// Places the control where it docks now (at creation and when its height changed).
void DockNow(HWND control, int height, bool top);

}  // namespace internal

}  // namespace orv::platform::win
