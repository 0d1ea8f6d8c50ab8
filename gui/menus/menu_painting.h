#pragma once
// The look of owner-drawn (XP) menu entries, from the item's menu skin settings:
//   part 1, the entry's background: a vertical gradient (gradient set) or a fill (colour set),
//           else light grey-white;
//   part 2, the strip at the left where the check mark and the item's bitmap go: its colour, else
//           a darker grey;
//   part 3, the text: its colour (colour set), else black (grey when grayed), in its font when one
//           is set;
//   part 4, the frame around a selected entry: its colour, else dark blue;
//   part 5, a separator's line: its colour, else grey.
// The state used is 0 normal, 1 selected, 2 grayed, 3 checked.
#include "platform/win/messages/control_notifications.h"

namespace orv::gui {

// Draws the entry that the record names (its item data is the menu item).
void DrawOwnerDrawnMenuItem(const platform::win::DRAWITEMSTRUCT& draw);

// The width of the left strip.
inline constexpr int kMenuStripWidth = 20;

}  // namespace orv::gui
