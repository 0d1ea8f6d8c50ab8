/*
 * Keeps what keyboard and mouse messages report in a global record and a record per window handle,
 * and reads, moves and limits the cursor. A recorded key or button is checked for range, then the
 * same step runs on both records, each filtering repeats by its own down flags. A button press for
 * a window also marks the mouse as captured, which a release or ClearDownStates ends. Cursor
 * positions pass through the installed ports, which settle whether a window uses client or screen
 * coordinates.
 */
#include "services/input/input_state.h"

#include <unordered_map>

#include "platform/win/input/cursor.h"
#include "platform/win/placement/window_coordinates.h"
#include "services/input/input_ports.h"

namespace orv::services::input {

namespace win = platform::win;

namespace {

InputState g_input;
std::unordered_map<std::uintptr_t, WindowInput> g_windows;

// Code 0 is refused because 0 in lastKeyHit and lastKeyDown means no key; 256 fits, as the tables
// have 257 entries.
bool ValidCode(int code) { return code >= 1 && code <= kKeyCodes; }
bool ValidButton(int button) { return button >= 0 && button < kButtons; }

void KeyDown(KeyMouseRecord& record, int code) {
    if (record.keyDown[code] != 0) return;  // a held key's repeats count once
    record.keyDown[code] = 1;
    ++record.keyHits[code];
    record.lastKeyHit = static_cast<std::uint16_t>(code);
    record.lastKeyDown = static_cast<std::uint16_t>(code);
}

void KeyUp(KeyMouseRecord& record, int code) {
    record.keyDown[code] = 0;
    // Only the latest key's release resets this: press 30, press 48, release 30 leaves 48, and
    // releasing 48 then gives 0.
    if (record.lastKeyDown == code) record.lastKeyDown = 0;
}

bool ButtonDown(KeyMouseRecord& record, int button) {
    const bool wasUp = record.mouseDown[button] == 0;
    if (wasUp) ++record.mouseHits[button];
    record.mouseDown[button] = 1;
    return wasUp;
}

void ButtonUp(KeyMouseRecord& record, int button) {
    // A release counts only while the button is recorded as down, so one arriving after ClearDown
    // adds nothing.
    if (record.mouseDown[button] != 0) ++record.mouseReleases[button];
    record.mouseDown[button] = 0;
}

void ClearDown(KeyMouseRecord& record) {
    for (auto& down : record.keyDown) down = 0;
    for (auto& down : record.mouseDown) down = 0;
    record.lastKeyDown = 0;
}

void ReleaseCaptured() {
    if (!g_input.captured) return;
    // Windows can notify the window during ReleaseCapture, so the flag drops first and a nested
    // call finds nothing to release.
    g_input.captured = false;
    win::ReleaseCapture();
}

win::POINT Cursor() {
    win::POINT point{0, 0};
    win::GetCursorPos(&point);
    return point;
}

}  // namespace

InputState& Input() { return g_input; }

void InitInputState() {
    g_input = InputState{};
    g_windows.clear();
}

// The map never moves its elements, so the pointer stays valid until ForgetWindowInput or
// InitInputState removes the record.
WindowInput* WindowInputOf(std::uintptr_t window) { return window == 0 ? nullptr : &g_windows[window]; }

void ForgetWindowInput(std::uintptr_t window) {
    // Looked up with find, since WindowInputOf would create the very record that is to go.
    auto found = g_windows.find(window);
    if (found == g_windows.end()) return;
    // What the window still holds can no longer be released to it: no longer held globally either.
    const WindowInput& record = found->second;
    for (int code = 1; code <= kKeyCodes; ++code)
        if (record.keyDown[code] != 0) KeyUp(g_input, code);
    for (int button = 0; button < kButtons; ++button)
        if (record.mouseDown[button] != 0) g_input.mouseDown[button] = 0;
    // Erased last, because `record` refers into this entry.
    g_windows.erase(found);
}

void RecordKeyDown(int code, std::uintptr_t window) {
    if (!ValidCode(code)) return;
    // The records can disagree: a held key whose repeats start reaching another window counts as a
    // new hit there, but not globally.
    if (WindowInput* record = WindowInputOf(window)) KeyDown(*record, code);
    KeyDown(g_input, code);
}

void RecordKeyUp(int code, std::uintptr_t window) {
    if (!ValidCode(code)) return;
    if (WindowInput* record = WindowInputOf(window)) KeyUp(*record, code);
    KeyUp(g_input, code);
}

void AppendKeyLogText(const std::string& text, std::uintptr_t window) {
    if (g_input.logging) g_input.keyLog += text;
    WindowInput* record = WindowInputOf(window);
    if (record != nullptr && record->logging) record->keyLog += text;
}

void RecordMouseButtonDown(int button, std::uintptr_t window) {
    if (!ValidButton(button)) return;
    ButtonDown(g_input, button);
    if (WindowInput* record = WindowInputOf(window)) {
        ButtonDown(*record, button);
        g_input.captured = true;
        if (win::HWND hwnd = GetInputPorts().windowSystemHandle(window)) win::SetCapture(hwnd);
    }
}

void RecordMouseButtonUp(int button, std::uintptr_t window) {
    if (!ValidButton(button)) return;
    ButtonUp(g_input, button);
    if (WindowInput* record = WindowInputOf(window)) {
        ButtonUp(*record, button);
        // The first release ends the capture even while another button is still held.
        ReleaseCaptured();
    }
}

void RecordMouseDoubleClick(int button, std::uintptr_t window) {
    if (!ValidButton(button)) return;
    ++g_input.mouseDoubleHits[button];
    if (WindowInput* record = WindowInputOf(window)) ++record->mouseDoubleHits[button];
}

void AddMouseWheelDelta(std::int32_t delta) {
    // Summed wide, so that a turn near the ends of the range cannot wrap past a limit.
    const std::int64_t wheel = static_cast<std::int64_t>(g_input.wheel) + delta;
    // At wheel 2147483600 a delta of 120 sums to 2147483720, which the default highZ cuts to
    // 2147483647.
    if (wheel > g_input.highZ)
        g_input.wheel = g_input.highZ;
    else if (wheel < g_input.lowZ)
        g_input.wheel = g_input.lowZ;
    else
        g_input.wheel = static_cast<std::int32_t>(wheel);
}

void MarkMouseMoved(std::uintptr_t window) {
    if (WindowInput* record = WindowInputOf(window)) record->moved = true;
}

// Other windows' records keep their down states.
void ClearDownStates(std::uintptr_t window) {
    if (WindowInput* record = WindowInputOf(window)) ClearDown(*record);
    ClearDown(g_input);
    ReleaseCaptured();
}

void ApplyMouseLimits() {
    win::POINT point = Cursor();
    const win::POINT before = point;
    if (point.x < g_input.lowX) point.x = g_input.lowX;
    if (point.y < g_input.lowY) point.y = g_input.lowY;
    // A negative high limit is off, while 0 still holds the cursor at 0. The high side is tested
    // last and wins: with lowX 500 and highX 300, a cursor at 400 ends at 300.
    if (g_input.highX >= 0 && point.x > g_input.highX) point.x = g_input.highX;
    if (g_input.highY >= 0 && point.y > g_input.highY) point.y = g_input.highY;
    if (point != before) win::SetCursorPos(point.x, point.y);
}

void StoreMouseLimitLowX(std::int32_t value) { g_input.lowX = value; }
void StoreMouseLimitHighX(std::int32_t value) { g_input.highX = value; }
void StoreMouseLimitLowY(std::int32_t value) { g_input.lowY = value; }
void StoreMouseLimitHighY(std::int32_t value) { g_input.highY = value; }
// The saved cells are separate storage: saving or reading them leaves the limits ApplyMouseLimits
// enforces unchanged.
void SaveMouseLimitLowX(std::int32_t value) { g_input.savedLowX = value; }
void SaveMouseLimitHighX(std::int32_t value) { g_input.savedHighX = value; }
void SaveMouseLimitLowY(std::int32_t value) { g_input.savedLowY = value; }
void SaveMouseLimitHighY(std::int32_t value) { g_input.savedHighY = value; }
std::int32_t GetSavedMouseLimitLowX() { return g_input.savedLowX; }
std::int32_t GetSavedMouseLimitHighX() { return g_input.savedHighX; }
std::int32_t GetSavedMouseLimitLowY() { return g_input.savedLowY; }
std::int32_t GetSavedMouseLimitHighY() { return g_input.savedHighY; }
std::int32_t QueryMouseLimitLowX() { return g_input.lowX; }
std::int32_t QueryMouseLimitHighX() { return g_input.highX; }
std::int32_t QueryMouseLimitLowY() { return g_input.lowY; }
std::int32_t QueryMouseLimitHighY() { return g_input.highY; }

namespace {

// The system window whose client coordinates a window's positions use; null for screen coordinates
// (no window, or the fullscreen DX window's object).
win::HWND CoordinateWindow(std::uintptr_t window) {
    const InputPorts& ports = GetInputPorts();
    // The port also returns 0 for no full-screen window, which cannot match a nonzero handle.
    if (window == 0 || window == ports.fullScreenDxWindow()) return nullptr;
    return ports.windowSystemHandle(window);
}

win::POINT CursorIn(std::uintptr_t window) {
    win::POINT point = Cursor();
    // With the client area's origin at screen 200, 100, a cursor at 250, 130 becomes 50, 30.
    if (win::HWND hwnd = CoordinateWindow(window)) win::ScreenToClient(hwnd, &point);
    return point;
}

}  // namespace

std::int32_t GetMouseXInWindow(std::uintptr_t window) { return CursorIn(window).x; }
std::int32_t GetMouseYInWindow(std::uintptr_t window) { return CursorIn(window).y; }

void SetMousePosInWindow(std::int32_t x, std::int32_t y, std::uintptr_t window) {
    win::POINT point{x, y};
    if (win::HWND hwnd = CoordinateWindow(window)) win::ClientToScreen(hwnd, &point);
    // The limits are not applied here; the next ApplyMouseLimits pulls a position outside them
    // back.
    win::SetCursorPos(point.x, point.y);
}

// The other coordinate is read in the same window's coordinates, so converting back to the screen
// leaves it unchanged.
void SetMouseXInWindow(std::int32_t x, std::uintptr_t window) { SetMousePosInWindow(x, CursorIn(window).y, window); }

void SetMouseYInWindow(std::int32_t y, std::uintptr_t window) { SetMousePosInWindow(CursorIn(window).x, y, window); }

}  // namespace orv::services::input
