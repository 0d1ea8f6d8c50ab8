/*
 * Reads and writes the values kept with a window, addressed by index: negative indices pick fixed
 * fields of the window's record, and the rest are byte offsets into its extra bytes. Each access
 * finds the record under the state's mutex and works on it in place. Style writes take another
 * path, where ChangeStyle stores the value between two messages sent with the mutex released,
 * because the window procedure may call back into these functions.
 */
#include "platform/win/classes/window_data.h"

#include <cstring>
#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace {

// The whole pointer-sized value must fit: with 16 extra bytes and an 8-byte LONG_PTR, offsets 0 to
// 8 pass and 9 fails (9 + 8 > 16). Negative indices are refused before the cast, since -4 would
// wrap round to 4 in the sum and pass.
bool IsExtraByteIndex(const Window& window, int index) {
    return index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= window.extraBytes.size();
}

// Style changes go through WM_STYLECHANGING and WM_STYLECHANGED. WS_EX_TOPMOST is kept as it was:
// only SetWindowPos moves a window into or out of the topmost band, since the band is a place in
// the Z order as well as a style bit.
LONG_PTR ChangeStyle(HWND hwnd, int index, DWORD requested) {
    STYLESTRUCT change{};
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        change.styleOld = index == GWL_STYLE ? window->style : window->exStyle;
        change.styleNew = requested;
    }
    // Sent without the mutex, which is not recursive: a procedure that calls GetWindowLongPtr here
    // would otherwise deadlock.
    SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<LONG_PTR>(index)),
                reinterpret_cast<LPARAM>(&change));
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Looked up afresh, because the procedure may have destroyed the window while the mutex
        // was free.
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        if (index == GWL_STYLE) {
            window->style = change.styleNew;
        } else {
            // The topmost bit comes from the window as it is now: with exStyle 0x08, a request for
            // 0x80 stores 0x88. The result goes back into the record so that WM_STYLECHANGED
            // reports what was stored.
            change.styleNew = (change.styleNew & ~WS_EX_TOPMOST) | (window->exStyle & WS_EX_TOPMOST);
            // A window that stops being layered forgets its layered attributes.
            if (!(change.styleNew & WS_EX_LAYERED)) window->layeredSet = false;
            window->exStyle = change.styleNew;
        }
    }
    SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<LONG_PTR>(index)),
                reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(change.styleOld);
}

}  // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return 0;
    switch (index) {
        case GWL_STYLE:
            return static_cast<LONG_PTR>(window->style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(window->exStyle);
        case GWLP_USERDATA:
            return window->userData;
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window->procedure);
        case GWLP_ID:
            return reinterpret_cast<LONG_PTR>(window->menu);
        default:
            break;
    }
    if (!IsExtraByteIndex(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value = 0;
    // Copied bytewise, as the offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    // Handed on before the lock is taken, since ChangeStyle locks the same mutex itself.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) return ChangeStyle(hwnd, index, static_cast<DWORD>(value));
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return 0;
    LONG_PTR previous = 0;
    switch (index) {
        case GWLP_USERDATA:
            previous = window->userData;
            window->userData = value;
            return previous;
        case GWLP_WNDPROC:
            // Refused before the store, so the window keeps its procedure.
            if (value == 0) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            previous = reinterpret_cast<LONG_PTR>(window->procedure);
            window->procedure = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWLP_ID:
            previous = reinterpret_cast<LONG_PTR>(window->menu);
            window->menu = reinterpret_cast<HMENU>(value);
            return previous;
        default:
            break;
    }
    if (!IsExtraByteIndex(*window, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The old value is read before the same bytes are overwritten. A result of 0 may be a stored 0
    // as well as an error.
    std::memcpy(&previous, window->extraBytes.data() + index, sizeof previous);
    std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(hwnd, message, wParam, lParam) : 0;
}

}  // namespace orv::platform::win
