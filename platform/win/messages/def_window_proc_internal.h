#pragma once
// The notices of a window's own size and place that the default window procedure sends. Internal
// to platform/win; call without the state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Sends WM_SIZE (client size) when `size` and WM_MOVE (client origin in the parent's client
// coordinates) when `move`, both when the window has had neither since its creation.
void SendSizeAndMove(HWND hwnd, bool size, bool move);

}  // namespace orv::platform::win::internal
