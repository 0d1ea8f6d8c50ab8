/*
 * Finds a window's class record under the state mutex and reads or replaces one of its fields,
 * chosen by index. Negative indexes name fields; whatever the switch does not take goes on to the
 * extra bytes, where a range check settles it. The record is shared by the windows of the class,
 * so a store through one window is seen through the others. Both functions hold the mutex until
 * they return, which keeps the raw record pointer usable.
 */
#include "platform/win/classes/class_data.h"

#include <cstring>
#include <mutex>
#include <type_traits>

#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;
using internal::WindowClassRecord;

namespace {

// The whole pointer-sized value must fit: with 16 extra bytes and 8-byte pointers, index 8 passes
// (8 + 8 = 16) and 9 fails. The sign is tested before the cast, which would turn -1 into a huge
// number that could wrap in the sum.
bool IsExtraByteIndex(const WindowClassRecord& record, int index) {
    return index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= record.extraBytes.size();
}

// With the mutex held: the class of the window, or null with the error set.
WindowClassRecord* ClassOf(State& state, HWND hwnd) {
    Window* window = internal::FindWindowOrFail(state, hwnd);
    return window != nullptr ? window->windowClass.get() : nullptr;
}

// Handles and procedures are pointers and need reinterpret_cast, while the integer fields need
// static_cast; one name serves both.
template <typename T>
ULONG_PTR AsValue(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<ULONG_PTR>(value);
    else
        return static_cast<ULONG_PTR>(value);
}

}  // namespace

// A result of 0 can also be the stored value, such as for a class with no icon.
ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    WindowClassRecord* record = ClassOf(state, hwnd);
    if (record == nullptr) return 0;
    switch (index) {
        case GCLP_MENUNAME:
            return AsValue(record->menuName);
        case GCLP_HBRBACKGROUND:
            return AsValue(record->background);
        case GCLP_HCURSOR:
            return AsValue(record->cursor);
        case GCLP_HICON:
            return AsValue(record->icon);
        case GCLP_HMODULE:
            return AsValue(record->instance);
        case GCL_CBWNDEXTRA:
            return AsValue(record->windowExtraBytes);
        case GCL_CBCLSEXTRA:
            return AsValue(record->classExtraBytes);
        case GCLP_WNDPROC:
            return AsValue(record->procedure);
        case GCL_STYLE:
            return AsValue(record->style);
        case GCW_ATOM:
            return AsValue(record->atom);
        default:
            break;
    }
    if (!IsExtraByteIndex(*record, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    ULONG_PTR value = 0;
    // Copied bytewise because the index need not be a multiple of the pointer size.
    std::memcpy(&value, record->extraBytes.data() + index, sizeof value);
    return value;
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    WindowClassRecord* record = ClassOf(state, hwnd);
    if (record == nullptr) return 0;
    ULONG_PTR previous = 0;
    switch (index) {
        case GCLP_MENUNAME: {
            previous = AsValue(record->menuName);
            const auto* name = reinterpret_cast<const char*>(value);
            // An integer atom is a number in pointer form and is kept as it is; a text goes
            // through InternText so the record does not hold on to the caller's buffer.
            record->menuName = (name == nullptr || IS_INTATOM(name)) ? name : internal::InternText(state, name);
            return previous;
        }
        case GCLP_HBRBACKGROUND:
            previous = AsValue(record->background);
            record->background = reinterpret_cast<HBRUSH>(value);
            return previous;
        case GCLP_HCURSOR:
            previous = AsValue(record->cursor);
            record->cursor = reinterpret_cast<HCURSOR>(value);
            return previous;
        case GCLP_HICON:
            previous = AsValue(record->icon);
            record->icon = reinterpret_cast<HICON>(value);
            return previous;
        case GCLP_WNDPROC:
            if (value == 0) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            previous = AsValue(record->procedure);
            record->procedure = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GCL_STYLE:
            previous = AsValue(record->style);
            record->style = static_cast<UINT>(value);
            return previous;
        // The read-only indexes arrive here too; being negative, they fail the range check below.
        default:
            break;
    }
    if (!IsExtraByteIndex(*record, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(&previous, record->extraBytes.data() + index, sizeof previous);
    std::memcpy(record->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

}  // namespace orv::platform::win
