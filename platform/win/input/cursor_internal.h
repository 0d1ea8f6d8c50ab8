#pragma once
// The cursor, the mouse capture and the held keys and buttons. Internal to platform/win; guarded by
// the window system state's mutex like everything in it.
#include <cstdint>

#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

struct PointerState {
    POINT cursor{0, 0};             // screen coordinates
    bool clipped = false;           // ClipCursor's rectangle holds the cursor
    RECT clip{};                    // half-open: left <= x < right
    int showCount = 0;              // ShowCursor's count; the cursor shows while it is >= 0
    HCURSOR shape = nullptr;        // SetCursor's shape
    HWND capture = nullptr;         // the window that takes every mouse message
    bool keyHeld[512] = {};         // by scan code, + 256 for extended keys
    bool buttonHeld[3] = {};        // left, right, middle
    bool keysTypePrintable = true;  // TranslateMessage makes printable characters (else only controls)
    // The last button press, for double clicks: window, button, hit-test area, engine time, place.
    HWND lastClickWindow = nullptr;
    int lastClickButton = -1;
    LRESULT lastClickHit = 0;
    DWORD lastClickTime = 0;
    POINT lastClickPoint{0, 0};
};

// With the state's mutex held.
PointerState& ThePointer();

// With the state's mutex held: the cursor kept inside the screen and the clip rectangle.
POINT ConfinePoint(POINT point);

// With the state's mutex held: the deepest visible, enabled window at the screen point among the
// desktop's children, or null. A window region limits where its window is found.
Window* WindowAtPoint(State& state, POINT screen);

}  // namespace orv::platform::win::internal
