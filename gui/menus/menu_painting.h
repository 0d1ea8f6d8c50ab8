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
// The state used is 0 normal, 1 selected, 2 grayed, 3 checked. The strip holds the item's image
// (its bitmap form), or else its check mark; the label follows with its mnemonic underlined, and
// the shortcut (the text after a tab) stands at the right, short of the room a submenu's arrow takes.
#include "platform/win/messages/control_notifications.h"

namespace orv::gui {

// Draws the entry that the record names (its item data is the menu item).
void DrawOwnerDrawnMenuItem(const platform::win::DRAWITEMSTRUCT& draw);

// Measures the entry that the record names (its item data is the menu item): as wide as the strip,
// the label and the shortcut with the room around them, the text measured in each state's font of
// part 3 (the menus' own font where a state has none) and the widest taken; as high as the record
// says (the line the menu gives its entries) or as the text is with a little room, whichever is
// more. A separator keeps the height given. Nothing changes for a record naming no menu item.
void MeasureOwnerDrawnMenuItem(platform::win::MEASUREITEMSTRUCT& measure);

// The least width of the left strip; a menu whose entries show wider images has a wider strip.
inline constexpr int kMenuStripWidth = 20;

}  // namespace orv::gui
