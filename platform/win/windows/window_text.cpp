/*
 * Moves window texts by message: the public calls send a request to the window's procedure, and
 * the internal default answers it from the text in the window record. The two halves meet only
 * through SendMessage, so the public calls never touch the record. The default half locks the
 * state's mutex itself.
 */
#include "platform/win/windows/window_text.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_text_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace internal {

void StoreWindowText(HWND hwnd, const char* text) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (Window* window = FindWindowRecord(state, hwnd)) window->text = text != nullptr ? text : "";
}

LRESULT DefaultTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the lock below, because StoreWindowText takes the same mutex and std::mutex
    // is not recursive.
    if (message == WM_SETTEXT) {
        StoreWindowText(hwnd, reinterpret_cast<const char*>(lParam));
        return 1;
    }
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = FindWindowRecord(state, hwnd);
    if (window == nullptr) return 0;
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(window->text.size());
    // WM_GETTEXT: wParam is the buffer's size in characters, the terminating zero included.
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (buffer == nullptr || wParam == 0) return 0;
    // With "Hello" and a wParam of 4, min(5, 3) copies "Hel", the zero goes to buffer[3] and 3 is
    // returned.
    const std::size_t copied = std::min<std::size_t>(window->text.size(), wParam - 1);
    std::memcpy(buffer, window->text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<LRESULT>(copied);
}

}  // namespace internal

BOOL SetWindowText(HWND hwnd, const char* text) {
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
    if (buffer == nullptr || maxCount < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Leaves an empty text in the buffer when no procedure writes to it.
    buffer[0] = '\0';
    const LRESULT copied =
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer));
    // The count comes from a window procedure, which may return anything; the clamp keeps it
    // within what the buffer can hold.
    return static_cast<int>(std::clamp<LRESULT>(copied, 0, maxCount - 1));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

}  // namespace orv::platform::win
