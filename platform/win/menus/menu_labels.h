#pragma once
// The text of a menu entry as it is shown: "&" marks the next character as the entry's mnemonic
// (shown underlined, "&&" shows one "&"), and a tab parts the label from the shortcut shown at the
// right; and the font menus show it in. Owner-drawn entries show and measure their text so too.
#include <string>

#include "platform/win/win_types.h"

namespace orv::platform::win {

struct MenuLabel {
    std::string text;       // the label without its marks
    int underline = -1;     // the index in `text` of the mnemonic, -1 for none
    unsigned mnemonic = 0;  // the mnemonic in lower case (Latin-1), 0 for none
    std::string shortcut;   // what follows the first tab
};

MenuLabel ParseMenuLabel(const std::string& text);

// A character in lower case (Latin-1), as mnemonics are compared.
unsigned LowerLatin1(unsigned character);

// Draws the label's text with its top-left corner at (x, y), cut to `clip`, in the device
// context's font and text colour, with the mnemonic underlined.
void DrawMenuLabel(HDC dc, int x, int y, const RECT& clip, const MenuLabel& label);

// The font that menu bars and menus show their entries in (an 8-point "Arial"), made once and kept
// for the whole run.
HFONT MenuFont();

}  // namespace orv::platform::win
