#pragma once
// The keyboard and mouse as the program polls them: one global record for all windows, and one per
// window object for what reached that window. The window procedure records every key, character,
// button and wheel message here; the commands read and reset what was recorded.
//
// Key codes are scan codes, plus 128 for extended keys (1..255); the tables take codes 1..256.
// Buttons are 0 left, 1 right, 2 middle. A window is named by its object's handle; 0 is none.
#include <cstdint>
#include <string>

namespace orv::services::input {

inline constexpr int kKeyCodes = 256;
inline constexpr int kButtons = 3;
inline constexpr std::int32_t kNoLimit = -1;

// What the global record and a window's record both keep.
struct KeyMouseRecord {
    std::uint8_t keyDown[kKeyCodes + 1] = {};  // by key code; entry 0 unused
    std::uint16_t keyHits[kKeyCodes + 1] = {};
    std::uint16_t lastKeyHit = 0;
    std::uint16_t lastKeyDown = 0;
    std::uint8_t mouseDown[kButtons] = {};
    std::uint16_t mouseHits[kButtons] = {};
    std::uint16_t mouseReleases[kButtons] = {};
    std::uint16_t mouseDoubleHits[kButtons] = {};
    std::string keyLog;
    bool logging = false;
};

// A window's record; `moved` is set on every mouse move over the window.
struct WindowInput : KeyMouseRecord {
    bool moved = false;
};

struct InputState : KeyMouseRecord {
    std::int32_t wheel = 0;  // 120 per notch
    std::int32_t lowX = kNoLimit, highX = kNoLimit, lowY = kNoLimit, highY = kNoLimit;
    std::int32_t lowZ = -2147483647, highZ = 2147483647;
    std::int32_t savedLowX = kNoLimit, savedHighX = kNoLimit, savedLowY = kNoLimit, savedHighY = kNoLimit;
    bool captured = false;  // a button press captured the mouse for a window
    std::int32_t lastMoveX = 0, lastMoveY = 0;
    std::int32_t speedRefX = 0, speedRefY = 0;
    bool pointerVisible = true;
};

InputState& Input();

// Puts the global record to its start values (start-up).
void InitInputState();

// The window's record, made on first use; null for window 0.
WindowInput* WindowInputOf(std::uintptr_t window);
// Drops the window's record when its object goes, so that no later object inherits it. Keys and
// buttons held down in that record stop being held in the global record too (no release is
// counted), since their release can no longer reach the window: a key held while its window goes
// is not reported down for ever.
void ForgetWindowInput(std::uintptr_t window);

// Recording, from the window procedure. `window` is the window that records the event (0: only
// the global record). Codes outside 1..256 and buttons above 2 are ignored.
void RecordKeyDown(int code, std::uintptr_t window);
void RecordKeyUp(int code, std::uintptr_t window);
void AppendKeyLogText(const std::string& text, std::uintptr_t window);
// A press captures the mouse for the window (when there is one) until the release.
void RecordMouseButtonDown(int button, std::uintptr_t window);
void RecordMouseButtonUp(int button, std::uintptr_t window);
void RecordMouseDoubleClick(int button, std::uintptr_t window);
void AddMouseWheelDelta(std::int32_t delta);
void MarkMouseMoved(std::uintptr_t window);

// Clears the key and button down states of the window (when given) and the global record, and the
// capture taken by a press; press counters stay. Also run after modal dialogs and message boxes.
void ClearDownStates(std::uintptr_t window);

// The main-loop step's enforcement of the X and Y limits on the cursor.
void ApplyMouseLimits();

// The limit cells, for the drag areas that hold the mouse in their parent while they move.
void StoreMouseLimitLowX(std::int32_t value);
void StoreMouseLimitHighX(std::int32_t value);
void StoreMouseLimitLowY(std::int32_t value);
void StoreMouseLimitHighY(std::int32_t value);
void SaveMouseLimitLowX(std::int32_t value);
void SaveMouseLimitHighX(std::int32_t value);
void SaveMouseLimitLowY(std::int32_t value);
void SaveMouseLimitHighY(std::int32_t value);
std::int32_t GetSavedMouseLimitLowX();
std::int32_t GetSavedMouseLimitHighX();
std::int32_t GetSavedMouseLimitLowY();
std::int32_t GetSavedMouseLimitHighY();
std::int32_t QueryMouseLimitLowX();
std::int32_t QueryMouseLimitHighX();
std::int32_t QueryMouseLimitLowY();
std::int32_t QueryMouseLimitHighY();

// The cursor in the window's client coordinates, or in screen coordinates for 0 or the fullscreen
// DX window's object; moving it there.
std::int32_t GetMouseXInWindow(std::uintptr_t window);
std::int32_t GetMouseYInWindow(std::uintptr_t window);
void SetMouseXInWindow(std::int32_t x, std::uintptr_t window);
void SetMouseYInWindow(std::int32_t y, std::uintptr_t window);
void SetMousePosInWindow(std::int32_t x, std::int32_t y, std::uintptr_t window);

}  // namespace orv::services::input
