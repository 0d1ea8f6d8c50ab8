#include "platform/win/internal/key_codes.h"

#include <mutex>

#include "platform/win/internal/pointer_state.h"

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
constexpr Named kNamedKeys[] = {
    {0x01, false, 0x1B},                       // escape
    {0x0E, false, 0x08},                       // backspace
    {0x0F, false, 0x09},                       // tab
    {0x1C, false, 0x0D},                       // return
    {0x1C, true, 0x0D},                        // keypad enter
    {0x1D, false, 0x11},                       // control
    {0x1D, true, 0x11},  {0x2A, false, 0x10},  // shift
    {0x36, false, 0x10}, {0x38, false, 0x12},  // alt
    {0x38, true, 0x12},  {0x39, false, 0x20},  // space
    {0x47, true, 0x24},                        // home
    {0x48, true, 0x26},                        // up
    {0x49, true, 0x21},                        // page up
    {0x4B, true, 0x25},                        // left
    {0x4D, true, 0x27},                        // right
    {0x4F, true, 0x23},                        // end
    {0x50, true, 0x28},                        // down
    {0x51, true, 0x22},                        // page down
    {0x52, true, 0x2D},                        // insert
    {0x53, true, 0x2E},                        // delete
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

}  // namespace orv::platform::win::internal
