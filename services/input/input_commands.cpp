// The keyboard and mouse commands: each reads or resets the window's record (a window handle) or
// the global one (0). Counters come back as 16-bit values and are reset by the read; key codes
// outside 1..256 and buttons outside 1..3 give 0 and touch nothing.

#include <cstring>
#include <string>

#include "base/engine_memory.h"
#include "gen/commands/input.h"
#include "platform/win/input/cursor.h"
#include "platform/win/placement/window_coordinates.h"
#include "services/input/input_ports.h"
#include "services/input/input_state.h"

namespace orv::cmd {

using namespace orv::services::input;
namespace win = platform::win;

namespace {

// A handle without a record of its own falls back to the global record, so callers always get one
// to work on.
KeyMouseRecord& RecordOf(std::uintptr_t window) {
    if (WindowInput* record = WindowInputOf(window)) return *record;
    return Input();
}

// Key codes index their arrays directly, while buttons are shifted down by one, so these checks
// must come before any indexing.
bool ValidCode(std::int32_t code) { return code >= 1 && code <= kKeyCodes; }
bool ValidButton(std::int32_t button) { return button >= 1 && button <= kButtons; }

// Reads and resets in one step, so hits are reported once. The counter is unsigned, so the result
// lies between 0 and 65535.
std::int32_t TakeCount(std::uint16_t& counter) {
    const std::uint16_t value = counter;
    counter = 0;
    return value;
}

// Screen coordinates. The point starts at 0, 0 so that it has a value even if the query stores
// nothing.
win::POINT Cursor() {
    win::POINT point{0, 0};
    win::GetCursorPos(&point);
    return point;
}

// Client coordinates of the window apply unless it is none or the fullscreen DX window's object.
win::HWND CoordinateWindow(std::uintptr_t window) {
    // A null result tells the callers to take coordinates as screen coordinates, without
    // conversion.
    const InputPorts& ports = GetInputPorts();
    if (window == 0 || window == ports.fullScreenDxWindow()) return nullptr;
    return ports.windowSystemHandle(window);
}

// The wheel cells hold 120 per notch; the commands speak in notches.
std::int32_t Notches(std::int32_t units) { return units / 120; }
// Multiplies as unsigned so that a huge count wraps instead of overflowing a signed integer, which
// is undefined. 3 notches give 360 units; in the other direction Notches drops the remainder
// toward zero, so 119 units give 0 and -180 give -1.
std::int32_t Units(std::int32_t notches) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(notches) * 120u);
}

}  // namespace

void GetKeyLog(char** out, std::uintptr_t window) {
    if (out == nullptr) return;
    std::string& log = RecordOf(window).keyLog;
    // When no memory can be had, both the caller's pointer and the log stay as they were, and a
    // later call can still fetch the text.
    if (char* text = CopyTextToEngineMemory(log.c_str())) {
        *out = text;
        log.clear();  // emptied only once the text was handed out
    }
}

// Only the low byte of the flag counts: 1 and 255 switch logging on, 256 switches it off.
void UseKeyLogging(std::int32_t on, std::uintptr_t window) { RecordOf(window).logging = (on & 0xFF) != 0; }

std::int32_t GetKeyLogSize(std::uintptr_t window) { return static_cast<std::int32_t>(RecordOf(window).keyLog.size()); }

void SetKeyLog(const char* text, std::uintptr_t window) {
    // Copied once up front, because the text may go into two logs.
    const std::string value = text != nullptr ? text : "";
    // Unlike the other key log commands, this one writes to the global log as well as the
    // window's, each only while its own logging is on.
    if (Input().logging) Input().keyLog = value;
    WindowInput* record = WindowInputOf(window);
    if (record != nullptr && record->logging) record->keyLog = value;
}

std::int32_t KeyHit(std::int32_t code, std::uintptr_t window) {
    return ValidCode(code) ? TakeCount(RecordOf(window).keyHits[code]) : 0;
}

// Reports the current state and, unlike KeyHit, resets nothing, so it can be polled repeatedly.
std::int32_t KeyDown(std::int32_t code, std::uintptr_t window) {
    return ValidCode(code) ? RecordOf(window).keyDown[code] : 0;
}

// Clears the hit counters and the last key hit. Down states, the last key down and the key log are
// kept.
void FlushKeys(std::uintptr_t window) {
    KeyMouseRecord& record = RecordOf(window);
    for (auto& hits : record.keyHits) hits = 0;
    record.lastKeyHit = 0;
}

// Reading consumes the code, so a second call gives 0 until another key is recorded;
// GetLastKeyDown leaves its value in place.
std::int32_t GetLastKeyHit(std::uintptr_t window) { return TakeCount(RecordOf(window).lastKeyHit); }
std::int32_t GetLastKeyDown(std::uintptr_t window) { return RecordOf(window).lastKeyDown; }

std::int32_t MouseHit(std::int32_t button, std::uintptr_t window) {
    return ValidButton(button) ? TakeCount(RecordOf(window).mouseHits[button - 1]) : 0;
}

std::int32_t MouseRelease(std::int32_t button, std::uintptr_t window) {
    return ValidButton(button) ? TakeCount(RecordOf(window).mouseReleases[button - 1]) : 0;
}

std::int32_t MouseDoubleHit(std::int32_t button, std::uintptr_t window) {
    return ValidButton(button) ? TakeCount(RecordOf(window).mouseDoubleHits[button - 1]) : 0;
}

std::int32_t MouseDown(std::int32_t button, std::uintptr_t window) {
    return ValidButton(button) ? RecordOf(window).mouseDown[button - 1] : 0;
}

void FlushMouse(std::uintptr_t window) {
    KeyMouseRecord& record = RecordOf(window);
    for (int button = 0; button < kButtons; ++button)
        record.mouseHits[button] = record.mouseReleases[button] = record.mouseDoubleHits[button] = 0;
    // Restarting the speed reference at the cursor makes the next MouseSpeedX and MouseSpeedY
    // count from this moment. The reference is global, whichever window was flushed.
    const win::POINT cursor = Cursor();
    Input().speedRefX = cursor.x;
    Input().speedRefY = cursor.y;
}

void ResetDownStates(std::uintptr_t window) { ClearDownStates(window); }

std::uintptr_t GetWindowUnderMouse() {
    const InputPorts& ports = GetInputPorts();
    // A fullscreen DX window is the answer wherever the cursor is, so the lookup under the mouse
    // is skipped.
    if (std::uintptr_t fullScreen = ports.fullScreenDxWindow()) return fullScreen;
    return ports.windowObjectUnderMouse();
}

std::int32_t MouseX(std::uintptr_t window) { return GetMouseXInWindow(window); }
std::int32_t MouseY(std::uintptr_t window) { return GetMouseYInWindow(window); }
std::int32_t MouseZ() { return Notches(Input().wheel); }

std::int32_t MouseMove(std::uintptr_t window) {
    if (window != 0) {
        WindowInput* record = WindowInputOf(window);
        // For a window, movement is a flag in its record, and reading it clears it.
        const bool moved = record->moved;
        record->moved = false;
        return moved ? 1 : 0;
    }
    const win::POINT cursor = Cursor();
    InputState& input = Input();
    // Without a window, movement means that the cursor is elsewhere than at the last call that
    // reported a move. Going away and coming back between two calls therefore gives 0.
    if (cursor.x == input.lastMoveX && cursor.y == input.lastMoveY) return 0;
    input.lastMoveX = cursor.x;
    input.lastMoveY = cursor.y;
    return 1;
}

// The distance since the last reading, in screen pixels: with the reference at 100 and the cursor
// at 130 it gives 30, and 0 when asked again without movement. X and Y keep separate references,
// so reading one does not use up the other.
std::int32_t MouseSpeedX() {
    const std::int32_t x = Cursor().x;
    const std::int32_t speed = x - Input().speedRefX;
    Input().speedRefX = x;
    return speed;
}

std::int32_t MouseSpeedY() {
    const std::int32_t y = Cursor().y;
    const std::int32_t speed = y - Input().speedRefY;
    Input().speedRefY = y;
    return speed;
}

void MoveMouse(std::int32_t dx, std::int32_t dy) {
    // The offsets are added to the cursor's present screen position, so no window is involved.
    const win::POINT cursor = Cursor();
    win::SetCursorPos(win::MovedCoordinate(cursor.x, dx), win::MovedCoordinate(cursor.y, dy));
}

void SetMousePos(std::int32_t x, std::int32_t y, std::uintptr_t window) { SetMousePosInWindow(x, y, window); }
void SetMouseX(std::int32_t x, std::uintptr_t window) { SetMouseXInWindow(x, window); }
void SetMouseY(std::int32_t y, std::uintptr_t window) { SetMouseYInWindow(y, window); }
// Stored in wheel units, so MouseZ gives back the same number of notches for any count that does
// not wrap.
void SetMouseZ(std::int32_t z) { Input().wheel = Units(z); }

void SetMouseLimitX(std::int32_t low, std::int32_t high, std::uintptr_t window) {
    // With a window, the limits arrive in client coordinates and are stored as screen coordinates.
    // If the client area starts at screen x 200, limits of 10 and 50 become 210 and 250. The
    // conversion is done once, so moving the window later does not move the stored limits.
    if (win::HWND hwnd = CoordinateWindow(window)) {
        win::POINT lowPoint{low, 0};
        win::POINT highPoint{high, 0};
        win::ClientToScreen(hwnd, &lowPoint);
        win::ClientToScreen(hwnd, &highPoint);
        low = lowPoint.x;
        high = highPoint.x;
    }
    StoreMouseLimitLowX(low);
    StoreMouseLimitHighX(high);
}

void SetMouseLimitY(std::int32_t low, std::int32_t high, std::uintptr_t window) {
    // The same conversion for the vertical axis; only the y of each converted point is used.
    if (win::HWND hwnd = CoordinateWindow(window)) {
        win::POINT lowPoint{0, low};
        win::POINT highPoint{0, high};
        win::ClientToScreen(hwnd, &lowPoint);
        win::ClientToScreen(hwnd, &highPoint);
        low = lowPoint.y;
        high = highPoint.y;
    }
    StoreMouseLimitLowY(low);
    StoreMouseLimitHighY(high);
}

void SetMouseLimitZ(std::int32_t low, std::int32_t high) {
    // Wheel limits are kept in the same units as the wheel itself, and no window applies to them.
    Input().lowZ = Units(low);
    Input().highZ = Units(high);
}

void SetMouseLimitToWindow(std::uintptr_t window) {
    win::HWND hwnd = CoordinateWindow(window);
    win::RECT client{};
    // With no window to convert for, or no client area to be had, all four limits are lifted
    // rather than left at their earlier values.
    if (hwnd == nullptr || !win::GetClientRect(hwnd, &client)) {
        StoreMouseLimitLowX(kNoLimit);
        StoreMouseLimitHighX(kNoLimit);
        StoreMouseLimitLowY(kNoLimit);
        StoreMouseLimitHighY(kNoLimit);
        return;
    }
    win::POINT topLeft{client.left, client.top};
    win::POINT bottomRight{client.right, client.bottom};
    win::ClientToScreen(hwnd, &topLeft);
    win::ClientToScreen(hwnd, &bottomRight);
    StoreMouseLimitLowX(topLeft.x);
    // The client rectangle's right and bottom edges lie just outside the area, so the last allowed
    // pixel is one less. A client area 640 wide starting at screen x 100 gives the limits 100 and
    // 739.
    StoreMouseLimitHighX(bottomRight.x - 1);
    StoreMouseLimitLowY(topLeft.y);
    StoreMouseLimitHighY(bottomRight.y - 1);
}

std::int32_t GetMouseLimitLowX() { return QueryMouseLimitLowX(); }
std::int32_t GetMouseLimitLowY() { return QueryMouseLimitLowY(); }
std::int32_t GetMouseLimitLowZ() { return Notches(Input().lowZ); }
std::int32_t GetMouseLimitHighX() { return QueryMouseLimitHighX(); }
std::int32_t GetMouseLimitHighY() { return QueryMouseLimitHighY(); }
std::int32_t GetMouseLimitHighZ() { return Notches(Input().highZ); }

void ShowPointer() {
    // ShowCursor keeps a display count, not a switch. Calling it only when the state changes keeps
    // repeated shows from piling up, so that a single HidePointer still takes effect.
    if (Input().pointerVisible) return;
    Input().pointerVisible = true;
    win::ShowCursor(1);
}

void HidePointer() {
    // The counterpart of the check in ShowPointer: repeated hides lower the count once, and one
    // show undoes them.
    if (!Input().pointerVisible) return;
    Input().pointerVisible = false;
    win::ShowCursor(0);
}

}  // namespace orv::cmd
