#pragma once
// Messages that tell a window about its own changes. Internal to platform/win; call without the
// state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Sends WM_SIZE (client size) when `size` and WM_MOVE (client origin in the parent's client
// coordinates) when `move`, both when the window has had neither since its creation.
void SendSizeAndMove(HWND hwnd, bool size, bool move);

// SetWindowPos on the window's own thread.
BOOL SetWindowPosOnOwnerThread(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// Sends WM_NCDESTROY to the window's descendants and then to the window (children before parents)
// and removes them all.
void FinishDestruction(HWND hwnd);

}  // namespace orv::platform::win::internal
