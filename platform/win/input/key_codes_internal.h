#pragma once
// Set-1 scan codes and the virtual keys and characters of the keys that the injection knows (the
// whole keyboard). Internal to platform/win.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// The virtual-key code of a scan code; 0 for keys the table does not name.
WPARAM VirtualKeyOf(int scanCode, bool extended);

// The character a virtual key types (lower case unless shifted), or 0 when it types none.
unsigned CharacterOf(WPARAM virtualKey, bool shifted);

// Whether a Shift key is held (call without the state's mutex).
bool ShiftHeld();

// Whether TranslateMessage types the printable characters of keys (SetKeysTypePrintableCharacters;
// call without the state's mutex).
bool KeysTypePrintable();

}  // namespace orv::platform::win::internal
