#include <mutex>

#include "platform/win/input/cursor_internal.h"
#include "platform/win/input/key_codes_internal.h"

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
    {0x01, false, 0x1B},  // escape
    {0x0C, false, 0xBD},  // minus
    {0x0D, false, 0xBB},  // equals
    {0x0E, false, 0x08},  // backspace
    {0x0F, false, 0x09},  // tab
    {0x1A, false, 0xDB},  // left bracket
    {0x1B, false, 0xDD},  // right bracket
    {0x1C, false, 0x0D},  // return
    {0x1C, true, 0x0D},   // keypad enter
    {0x1D, false, 0x11},  // left control
    {0x1D, true, 0x11},   // right control
    {0x27, false, 0xBA},  // semicolon
    {0x28, false, 0xDE},  // apostrophe
    {0x29, false, 0xC0},  // grave accent
    {0x2A, false, 0x10},  // left shift
    {0x2B, false, 0xDC},  // backslash
    {0x33, false, 0xBC},  // comma
    {0x34, false, 0xBE},  // full stop
    {0x35, false, 0xBF},  // slash
    {0x35, true, 0x6F},   // keypad divide
    {0x36, false, 0x10},  // right shift
    {0x37, false, 0x6A},  // keypad multiply
    {0x37, true, 0x2C},   // print screen
    {0x38, false, 0x12},  // left alt
    {0x38, true, 0x12},   // right alt
    {0x39, false, 0x20},  // space
    {0x3A, false, 0x14},  // caps lock
    {0x45, false, 0x13},  // pause
    {0x45, true, 0x90},   // num lock
    {0x46, false, 0x91},  // scroll lock
    {0x47, false, 0x67},  // keypad 7
    {0x47, true, 0x24},   // home
    {0x48, false, 0x68},  // keypad 8
    {0x48, true, 0x26},   // up
    {0x49, false, 0x69},  // keypad 9
    {0x49, true, 0x21},   // page up
    {0x4A, false, 0x6D},  // keypad minus
    {0x4B, false, 0x64},  // keypad 4
    {0x4B, true, 0x25},   // left
    {0x4C, false, 0x65},  // keypad 5
    {0x4D, false, 0x66},  // keypad 6
    {0x4D, true, 0x27},   // right
    {0x4E, false, 0x6B},  // keypad plus
    {0x4F, false, 0x61},  // keypad 1
    {0x4F, true, 0x23},   // end
    {0x50, false, 0x62},  // keypad 2
    {0x50, true, 0x28},   // down
    {0x51, false, 0x63},  // keypad 3
    {0x51, true, 0x22},   // page down
    {0x52, false, 0x60},  // keypad 0
    {0x52, true, 0x2D},   // insert
    {0x53, false, 0x6E},  // keypad decimal point
    {0x53, true, 0x2E},   // delete
    {0x56, false, 0xE2},  // the key beside the left shift on 102-key keyboards
    {0x57, false, 0x7A},  // F11
    {0x58, false, 0x7B},  // F12
    {0x5B, true, 0x5B},   // left Windows key
    {0x5C, true, 0x5C},   // right Windows key
    {0x5D, true, 0x5D},   // application (menu) key
};

}  // namespace

WPARAM VirtualKeyOf(int scanCode, bool extended) {
    for (const Named& named : kNamedKeys)
        if (named.scan == scanCode && named.extended == extended) return named.key;
    if (extended) return 0;
    if (scanCode >= 0x3B && scanCode <= 0x44) return 0x70 + static_cast<WPARAM>(scanCode - 0x3B);  // F1..F10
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
        case 0x08:
        case 0x09:
        case 0x0D:
        case 0x1B:
        case 0x20:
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
