#pragma once
// The menu bar's part of the default frame painting, and where its entries lie for the menu
// tracking. Internal to platform/win; call without the mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Draws the window's menu bar (when it has one) into the band, window coordinates, with the window
// device context: the entry whose menu is open highlighted, mnemonics underlined.
void PaintMenuBar(HWND hwnd, HDC dc, RECT band);

// The position of the bar entry under the screen point as the bar was last drawn; -1 for none.
int MenuBarEntryAt(HWND hwnd, POINT screen);

// The bar entry whose menu is open (drawn highlighted), -1 for none; the bar is drawn again.
void SetOpenMenuBarEntry(HWND hwnd, int position);

}  // namespace orv::platform::win::internal
