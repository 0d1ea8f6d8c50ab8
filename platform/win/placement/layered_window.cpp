/*
 * Stores and returns the blending attributes of layered windows. Both calls take the mutex and go
 * through FindLayered, which sets the error when the window does not qualify. Nothing is drawn
 * here: the values wait in the window record for the code that composes the screen.
 */
#include "platform/win/placement/layered_window.h"

#include <mutex>

#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace {

Window* FindLayered(State& state, HWND hwnd) {
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window != nullptr && !(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window;
}

}  // namespace

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = FindLayered(state, hwnd);
    if (window == nullptr) return 0;
    window->layeredSet = true;
    // Key and alpha are stored whatever the flags say; DrawWindow in screen_image.cpp uses each
    // only when its flag is set.
    window->layeredKey = key;
    window->layeredAlpha = alpha;
    window->layeredFlags = flags;
    return 1;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = FindLayered(state, hwnd);
    if (window == nullptr) return 0;
    // Distinguishes attributes never set from ones set to zero.
    if (!window->layeredSet) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (key != nullptr) *key = window->layeredKey;
    if (alpha != nullptr) *alpha = window->layeredAlpha;
    if (flags != nullptr) *flags = window->layeredFlags;
    return 1;
}

}  // namespace orv::platform::win
