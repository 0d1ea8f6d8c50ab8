/*
 * Turns outside keyboard and mouse events into window messages. Each event first updates the held
 * keys, held buttons or cursor position in the shared PointerState, then picks a target window and
 * posts to it. Mouse moves and presses also send messages at once, to ask for the hit-test area,
 * the activation and the cursor shape, so window procedures can run before the post. The helpers
 * lock the state's mutex for short stretches and must be called without it, and no message is sent
 * or posted while it is held. PumpPendingMessages then runs what was queued.
 */
#include "platform/win/input/input_injection.h"

#include <cstdlib>
#include <mutex>

#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/cursor_internal.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/input/key_codes_internal.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_activation_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::PointerState;
using internal::State;
using internal::TheState;

namespace {

constexpr int kAltScan = 0x38;
constexpr int kF10Scan = 0x44;

// Stays within keyHeld's 512 entries for any scan code, as only the low byte counts: 0x38 gives
// 56, and 312 when extended.
int KeyIndex(int scanCode, bool extended) { return (scanCode & 0xFF) + (extended ? 256 : 0); }

// The window that takes keys, and whether they arrive as system keys.
HWND KeyTarget(bool& system) {
    // Only ever sets `system`, so a caller that already has its own reason for a system key keeps
    // it.
    HWND focus = GetFocus();
    if (focus != nullptr) return focus;
    system = true;
    return GetActiveWindow();
}

void PostKey(int scanCode, bool extended, bool down) {
    bool wasHeld = false;
    bool altHeld = false;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        PointerState& pointer = internal::ThePointer();
        bool& held = pointer.keyHeld[KeyIndex(scanCode, extended)];
        wasHeld = held;
        held = down;
        // Read after the update, so a press of Alt already counts as made with Alt held, while its
        // release does not unless the other Alt is down. That is why the release needs its own
        // test below.
        altHeld = pointer.keyHeld[kAltScan] || pointer.keyHeld[kAltScan + 256];
    }
    if (!down && !wasHeld) return;  // a release of a key that is not held makes nothing
    // F10 is a system key, as is every key while Alt is held and Alt's own release.
    bool system = altHeld || (scanCode & 0xFF) == kF10Scan || (!down && (scanCode & 0xFF) == kAltScan);
    HWND target = KeyTarget(system);
    if (target == nullptr) return;
    // The low word is a repeat count of 1, followed by the scan code from bit 16. A repeat of scan
    // code 0x1E gives 0x401E0001; its release gives 0xC01E0001, with bit 30 set because the key
    // was held.
    LPARAM data = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16);
    if (extended) data |= LPARAM{1} << 24;
    if (altHeld) data |= LPARAM{1} << 29;
    if (wasHeld) data |= LPARAM{1} << 30;
    if (!down) data |= LPARAM{1} << 31;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(target, message, internal::VirtualKeyOf(scanCode & 0xFF, extended), data);
}

// Reads the state at the time of posting: a press includes its own button and a release does not,
// because RouteMouseButton stores the change first.
WPARAM MouseKeyState() {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    const PointerState& pointer = internal::ThePointer();
    WPARAM state = 0;
    if (pointer.buttonHeld[0]) state |= MK_LBUTTON;
    if (pointer.buttonHeld[1]) state |= MK_RBUTTON;
    if (pointer.buttonHeld[2]) state |= MK_MBUTTON;
    if (pointer.keyHeld[0x2A] || pointer.keyHeld[0x36]) state |= MK_SHIFT;
    if (pointer.keyHeld[0x1D] || pointer.keyHeld[0x1D + 256]) state |= MK_CONTROL;
    return state;
}

// A null hwnd means that nothing takes the event. The cursor stays in screen coordinates, and
// `hit` chooses between the client and non-client message.
struct MouseTarget {
    HWND hwnd = nullptr;
    LRESULT hit = HTNOWHERE;
    POINT cursor{};
};

// The capturing window takes everything as client input; otherwise the window under the cursor,
// and its WM_NCHITTEST answer says which part of it.
MouseTarget FindMouseTarget(POINT cursor) {
    MouseTarget target;
    target.cursor = cursor;
    if (HWND capture = GetCapture()) {
        target.hwnd = capture;
        target.hit = HTCLIENT;
        return target;
    }
    target.hwnd = WindowFromPoint(target.cursor);
    if (target.hwnd == nullptr) return target;
    // Runs the window's procedure before anything is posted. MAKELPARAM keeps 16 bits of each
    // coordinate, so -5 travels as 0xFFFB and the receiver must extend the sign.
    target.hit =
        SendMessage(target.hwnd, WM_NCHITTEST, 0,
                    MAKELPARAM(static_cast<unsigned>(target.cursor.x), static_cast<unsigned>(target.cursor.y)));
    // With these answers the event ends here: no cursor question, no activation and no mouse
    // message.
    if (target.hit == HTNOWHERE || target.hit == HTTRANSPARENT || target.hit == HTERROR) target.hwnd = nullptr;
    return target;
}

// Posts the client or non-client form of a mouse message; `client` is the WM_MOUSEMOVE family's number.
void PostMouse(const MouseTarget& target, UINT client, UINT nonClient, WPARAM extra = 0) {
    if (target.hwnd == nullptr) return;
    if (target.hit == HTCLIENT) {
        POINT point = target.cursor;
        ScreenToClient(target.hwnd, &point);
        PostMessage(target.hwnd, client, MouseKeyState() | extra,
                    MAKELPARAM(static_cast<unsigned>(point.x), static_cast<unsigned>(point.y)));
    } else {
        // Non-client messages carry the hit-test area in place of the key state, and screen
        // coordinates in place of client ones.
        PostMessage(target.hwnd, nonClient, static_cast<WPARAM>(target.hit),
                    MAKELPARAM(static_cast<unsigned>(target.cursor.x), static_cast<unsigned>(target.cursor.y)));
    }
}

constexpr UINT kButtonDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kNcButtonDown[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};

// Whether this press completes a double click, given the previous press; remembers this press.
bool IsDoubleClick(const MouseTarget& target, int button) {
    // Call it once per press that goes on, as each call changes the remembered press.
    bool takesClientDouble = false;
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (internal::Window* window = internal::FindWindowRecord(state, target.hwnd))
        takesClientDouble = window->windowClass && (window->windowClass->style & CS_DBLCLKS);
    PointerState& pointer = internal::ThePointer();
    const DWORD now = platform::clock::GetTickMs();
    // Only client against non-client is compared, so a press on the caption and one on the border
    // count as the same area.
    const bool sameArea = (pointer.lastClickHit == HTCLIENT) == (target.hit == HTCLIENT);
    // After a press at tick 1000 on (50, 50), one at tick 1400 on (52, 49) is a double click; x =
    // 53 would be too far. The unsigned subtraction stays right when the tick counter wraps. Only
    // client presses need CS_DBLCLKS.
    const bool isDouble = pointer.lastClickWindow == target.hwnd && pointer.lastClickButton == button && sameArea &&
                          now - pointer.lastClickTime <= kDoubleClickMs &&
                          std::labs(target.cursor.x - pointer.lastClickPoint.x) <= kDoubleClickDistance &&
                          std::labs(target.cursor.y - pointer.lastClickPoint.y) <= kDoubleClickDistance &&
                          (target.hit != HTCLIENT || takesClientDouble);
    if (isDouble) {
        pointer.lastClickWindow = nullptr;  // a third press starts a new pair
        pointer.lastClickButton = -1;
    } else {
        // Also reached when a client press fails only for lack of CS_DBLCLKS; it is then
        // remembered as a first press.
        pointer.lastClickWindow = target.hwnd;
        pointer.lastClickButton = button;
        pointer.lastClickHit = target.hit;
        pointer.lastClickTime = now;
        pointer.lastClickPoint = target.cursor;
    }
    return isDouble;
}

HWND TopLevelOf(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    internal::Window* window = internal::FindWindowRecord(state, hwnd);
    internal::Window* ancestor = window != nullptr ? internal::TopLevelAncestor(window) : nullptr;
    // Gives out the handle instead of the pointer, as the record is only protected while the lock
    // is held.
    return ancestor != nullptr ? ancestor->handle : nullptr;
}

// A press in a window whose top-level window is not active asks it (WM_MOUSEACTIVATE) whether the
// press activates that window and whether the press goes on to it; false when it is eaten.
bool ActivateByClick(const MouseTarget& target, UINT message) {
    HWND top = TopLevelOf(target.hwnd);
    if (top == nullptr || GetActiveWindow() == top) return true;
    const LRESULT answer = SendMessage(target.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                       MAKELPARAM(static_cast<unsigned>(target.hit), message));
    // Only the two MA_NOACTIVATE answers prevent activation and only the two ANDEAT answers stop
    // the press, so an answer of 0 activates the window and lets the press through.
    if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) internal::ActivateWindow(top, WA_CLICKACTIVE);
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// Lets the window under the cursor choose the cursor's shape before the mouse message arrives; a
// window that holds the capture chooses for itself.
void AskForCursor(const MouseTarget& target, UINT message) {
    if (target.hwnd == nullptr || GetCapture() != nullptr) return;
    SendMessage(target.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(target.hwnd),
                MAKELPARAM(static_cast<unsigned>(target.hit), message));
}

}  // namespace

void InjectKeyDown(int scanCode, bool extended) { PostKey(scanCode, extended, true); }
void InjectKeyUp(int scanCode, bool extended) { PostKey(scanCode, extended, false); }

void InjectCharacter(unsigned character) {
    bool leftAltHeld = false;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        leftAltHeld = internal::ThePointer().keyHeld[kAltScan];
    }
    // Without a focus window KeyTarget sets `system` too, so WM_SYSCHAR can go out with no Alt
    // held; its data is then plain 1, without KF_ALTDOWN.
    bool system = leftAltHeld;
    HWND target = KeyTarget(system);
    const LPARAM data = leftAltHeld ? 1 | (static_cast<LPARAM>(KF_ALTDOWN) << 16) : 1;
    if (target != nullptr) PostMessage(target, system ? WM_SYSCHAR : WM_CHAR, character, data);
}

void SetKeysTypePrintableCharacters(bool on) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    internal::ThePointer().keysTypePrintable = on;
}

void InjectMouseMove(int x, int y) {
    SetCursorPos(x, y);
    POINT cursor{};
    // Reads the position back because SetCursorPos may have confined it; routing x and y
    // themselves could hit a window the cursor never reached.
    GetCursorPos(&cursor);
    RouteMouseMove(cursor);
}

void RouteMouseMove(POINT at) {
    const MouseTarget target = FindMouseTarget(at);
    AskForCursor(target, WM_MOUSEMOVE);
    PostMouse(target, WM_MOUSEMOVE, WM_NCMOUSEMOVE);
}

void InjectMouseButton(int button, bool down) {
    POINT cursor{};
    GetCursorPos(&cursor);
    RouteMouseButton(button, down, cursor);
}

void RouteMouseButton(int button, bool down, POINT at) {
    // The number indexes buttonHeld and the message tables, which have three entries each.
    if (button < 0 || button > 2) return;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        // Recorded before a target is sought, so the held state stays right even when no window
        // takes the event.
        internal::ThePointer().buttonHeld[button] = down;
    }
    MouseTarget target = FindMouseTarget(at);
    if (target.hwnd == nullptr) return;
    if (!down) {
        // In both message families the release is the press's number plus 1 and the double click
        // plus 2, for each of the three buttons.
        PostMouse(target, kButtonDown[button] + 1, kNcButtonDown[button] + 1);
        return;
    }
    // An eaten press returns before IsDoubleClick, so it can neither complete nor start a double
    // click.
    if (!ActivateByClick(target, kButtonDown[button])) return;
    AskForCursor(target, kButtonDown[button]);
    const UINT offset = IsDoubleClick(target, button) ? 2 : 0;
    PostMouse(target, kButtonDown[button] + offset, kNcButtonDown[button] + offset);
}

void InjectClick(int x, int y, int button) {
    InjectMouseMove(x, y);
    InjectMouseButton(button, true);
    // The release is routed as soon as the press is posted, so a capture taken by a handler that
    // this thread has yet to run cannot redirect it.
    InjectMouseButton(button, false);
}

void InjectMouseWheel(int delta) {
    POINT cursor{};
    GetCursorPos(&cursor);
    RouteMouseWheel(delta, cursor);
}

void RouteMouseWheel(int delta, POINT at) {
    HWND target = GetFocus();
    if (target == nullptr) target = WindowFromPoint(at);
    if (target == nullptr) return;
    // The wheel delta fills wParam's high word, where -120 becomes 0xFF88. The position stays in
    // screen coordinates.
    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<unsigned>(MouseKeyState()), static_cast<unsigned>(delta)),
                MAKELPARAM(static_cast<unsigned>(at.x), static_cast<unsigned>(at.y)));
}

int PumpPendingMessages() {
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken WM_QUIT out, so it is posted again with its exit code.
        // Without the break the loop would fetch it again forever. It is not counted.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

}  // namespace orv::platform::win
