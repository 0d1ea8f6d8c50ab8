#pragma once
// Messages that a window sends to the common controls it hosts. The controls themselves come with
// the gadgets; these are their numbers.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// A rich edit's background colour: wParam 0, lParam the COLORREF.
inline constexpr UINT EM_SETBKGNDCOLOR = 0x0400 + 67;
// A tree view's background colour: wParam 0, lParam the COLORREF.
inline constexpr UINT TVM_SETBKCOLOR = 0x1100 + 29;

}  // namespace orv::platform::win
