#pragma once
// The virtual-key codes of the whole keyboard, as key messages carry them in wParam: the window
// system's translation of scan codes names its keys by them, and the controls, menus and dialogs
// act on them. Letters and digits are their upper-case characters ('A' to 'Z', '0' to '9').
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;   // also the numeric pad's Enter (extended)
inline constexpr WPARAM VK_SHIFT = 0x10;    // either Shift key
inline constexpr WPARAM VK_CONTROL = 0x11;  // either Ctrl key
inline constexpr WPARAM VK_MENU = 0x12;     // either Alt key
inline constexpr WPARAM VK_PAUSE = 0x13;
inline constexpr WPARAM VK_CAPITAL = 0x14;  // Caps Lock
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;  // Page Up
inline constexpr WPARAM VK_NEXT = 0x22;   // Page Down
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_SNAPSHOT = 0x2C;  // Print Screen
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_LWIN = 0x5B;
inline constexpr WPARAM VK_RWIN = 0x5C;
inline constexpr WPARAM VK_APPS = 0x5D;  // the application (menu) key
// The numeric pad's digits (as with Num Lock on) and operators.
inline constexpr WPARAM VK_NUMPAD0 = 0x60;
inline constexpr WPARAM VK_NUMPAD1 = 0x61;
inline constexpr WPARAM VK_NUMPAD2 = 0x62;
inline constexpr WPARAM VK_NUMPAD3 = 0x63;
inline constexpr WPARAM VK_NUMPAD4 = 0x64;
inline constexpr WPARAM VK_NUMPAD5 = 0x65;
inline constexpr WPARAM VK_NUMPAD6 = 0x66;
inline constexpr WPARAM VK_NUMPAD7 = 0x67;
inline constexpr WPARAM VK_NUMPAD8 = 0x68;
inline constexpr WPARAM VK_NUMPAD9 = 0x69;
inline constexpr WPARAM VK_MULTIPLY = 0x6A;
inline constexpr WPARAM VK_ADD = 0x6B;
inline constexpr WPARAM VK_SUBTRACT = 0x6D;
inline constexpr WPARAM VK_DECIMAL = 0x6E;
inline constexpr WPARAM VK_DIVIDE = 0x6F;
// The function keys F1 to F12 follow one another from VK_F1.
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_F10 = 0x79;
inline constexpr WPARAM VK_F11 = 0x7A;
inline constexpr WPARAM VK_F12 = 0x7B;
inline constexpr WPARAM VK_NUMLOCK = 0x90;
inline constexpr WPARAM VK_SCROLL = 0x91;  // Scroll Lock
// The punctuation keys of the main block (as on a US keyboard).
inline constexpr WPARAM VK_OEM_1 = 0xBA;     // semicolon
inline constexpr WPARAM VK_OEM_PLUS = 0xBB;  // equals
inline constexpr WPARAM VK_OEM_COMMA = 0xBC;
inline constexpr WPARAM VK_OEM_MINUS = 0xBD;
inline constexpr WPARAM VK_OEM_PERIOD = 0xBE;  // full stop
inline constexpr WPARAM VK_OEM_2 = 0xBF;       // slash
inline constexpr WPARAM VK_OEM_3 = 0xC0;       // grave accent
inline constexpr WPARAM VK_OEM_4 = 0xDB;       // left bracket
inline constexpr WPARAM VK_OEM_5 = 0xDC;       // backslash
inline constexpr WPARAM VK_OEM_6 = 0xDD;       // right bracket
inline constexpr WPARAM VK_OEM_7 = 0xDE;       // apostrophe
inline constexpr WPARAM VK_OEM_102 = 0xE2;     // the key beside the left Shift on 102-key keyboards

}  // namespace orv::platform::win
