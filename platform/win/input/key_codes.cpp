#include <mutex>

#include "platform/win/input/cursor_internal.h"
#include "platform/win/input/key_codes_internal.h"
#include "platform/win/input/virtual_keys.h"

namespace orv::platform::win::internal {
namespace {

// The main block, by scan code: letters and digits as their upper-case character, which is their
// virtual key.
constexpr const char* kRowKeys[] = {
    "1234567890",  // 0x02..0x0B
    "QWERTYUIOP",  // 0x10..0x19
    "ASDFGHJKL",   // 0x1E..0x26
    "ZXCVBNM",     // 0x2C..0x32
};
constexpr int kRowStarts[] = {0x02, 0x10, 0x1E, 0x2C};

struct Named {
    int scan;
    bool extended;
    WPARAM key;
};
// The rest of the keyboard: the function keys, the punctuation of the main block, the modifiers
// left and right, the navigation block and the arrows (extended), the numeric pad (as with Num
// Lock on; its Enter and divide key extended) and the lock keys. Num Lock is extended and Pause is
// not, as the system's key messages carry them.
constexpr Named kNamedKeys[] = {
    {0x01, false, VK_ESCAPE},      // escape
    {0x0C, false, VK_OEM_MINUS},   // minus
    {0x0D, false, VK_OEM_PLUS},    // equals
    {0x0E, false, VK_BACK},        // backspace
    {0x0F, false, VK_TAB},         // tab
    {0x1A, false, VK_OEM_4},       // left bracket
    {0x1B, false, VK_OEM_6},       // right bracket
    {0x1C, false, VK_RETURN},      // return
    {0x1C, true, VK_RETURN},       // keypad enter
    {0x1D, false, VK_CONTROL},     // left control
    {0x1D, true, VK_CONTROL},      // right control
    {0x27, false, VK_OEM_1},       // semicolon
    {0x28, false, VK_OEM_7},       // apostrophe
    {0x29, false, VK_OEM_3},       // grave accent
    {0x2A, false, VK_SHIFT},       // left shift
    {0x2B, false, VK_OEM_5},       // backslash
    {0x33, false, VK_OEM_COMMA},   // comma
    {0x34, false, VK_OEM_PERIOD},  // full stop
    {0x35, false, VK_OEM_2},       // slash
    {0x35, true, VK_DIVIDE},       // keypad divide
    {0x36, false, VK_SHIFT},       // right shift
    {0x37, false, VK_MULTIPLY},    // keypad multiply
    {0x37, true, VK_SNAPSHOT},     // print screen
    {0x38, false, VK_MENU},        // left alt
    {0x38, true, VK_MENU},         // right alt
    {0x39, false, VK_SPACE},       // space
    {0x3A, false, VK_CAPITAL},     // caps lock
    {0x45, false, VK_PAUSE},       // pause
    {0x45, true, VK_NUMLOCK},      // num lock
    {0x46, false, VK_SCROLL},      // scroll lock
    {0x47, false, VK_NUMPAD7},     // keypad 7
    {0x47, true, VK_HOME},         // home
    {0x48, false, VK_NUMPAD8},     // keypad 8
    {0x48, true, VK_UP},           // up
    {0x49, false, VK_NUMPAD9},     // keypad 9
    {0x49, true, VK_PRIOR},        // page up
    {0x4A, false, VK_SUBTRACT},    // keypad minus
    {0x4B, false, VK_NUMPAD4},     // keypad 4
    {0x4B, true, VK_LEFT},         // left
    {0x4C, false, VK_NUMPAD5},     // keypad 5
    {0x4D, false, VK_NUMPAD6},     // keypad 6
    {0x4D, true, VK_RIGHT},        // right
    {0x4E, false, VK_ADD},         // keypad plus
    {0x4F, false, VK_NUMPAD1},     // keypad 1
    {0x4F, true, VK_END},          // end
    {0x50, false, VK_NUMPAD2},     // keypad 2
    {0x50, true, VK_DOWN},         // down
    {0x51, false, VK_NUMPAD3},     // keypad 3
    {0x51, true, VK_NEXT},         // page down
    {0x52, false, VK_NUMPAD0},     // keypad 0
    {0x52, true, VK_INSERT},       // insert
    {0x53, false, VK_DECIMAL},     // keypad decimal point
    {0x53, true, VK_DELETE},       // delete
    {0x56, false, VK_OEM_102},     // the key beside the left shift on 102-key keyboards
    {0x57, false, VK_F11},         // F11
    {0x58, false, VK_F12},         // F12
    {0x5B, true, VK_LWIN},         // left Windows key
    {0x5C, true, VK_RWIN},         // right Windows key
    {0x5D, true, VK_APPS},         // application (menu) key
};

}  // namespace

WPARAM VirtualKeyOf(int scanCode, bool extended) {
    for (const Named& named : kNamedKeys)
        if (named.scan == scanCode && named.extended == extended) return named.key;
    if (extended) return 0;
    if (scanCode >= 0x3B && scanCode <= 0x44) return VK_F1 + static_cast<WPARAM>(scanCode - 0x3B);  // F1..F10
    for (int row = 0; row < 4; ++row) {
        const int offset = scanCode - kRowStarts[row];
        const char* keys = kRowKeys[row];
        int length = 0;
        while (keys[length] != '\0') ++length;
        if (offset >= 0 && offset < length) return static_cast<unsigned char>(keys[offset]);
    }
    return 0;
}

unsigned CharacterOf(WPARAM virtualKey, bool shifted) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<unsigned>(shifted ? virtualKey : virtualKey + 32);
    if (virtualKey >= '0' && virtualKey <= '9') return shifted ? 0 : static_cast<unsigned>(virtualKey);
    switch (virtualKey) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_SPACE:
            return static_cast<unsigned>(virtualKey);
        default:
            return 0;
    }
}

bool ShiftHeld() {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    const PointerState& pointer = ThePointer();
    return pointer.keyHeld[0x2A] || pointer.keyHeld[0x36];
}

bool KeysTypePrintable() {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return ThePointer().keysTypePrintable;
}

}  // namespace orv::platform::win::internal
