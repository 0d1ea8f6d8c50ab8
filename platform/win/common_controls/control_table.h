#pragma once
// What the controls share: each control's state by window, kept under the window system's mutex
// (the standard controls' and the common controls'), and for the common controls the WM_NOTIFY a
// control sends its parent, the answer to WM_PAINT and the end of the window procedure. Internal
// to platform/win.
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/painting.h"
#include "platform/win/win_types.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

// The state of every control of one class, by window. The calls take the window system's mutex, so
// no message may be sent from inside a Change: read a copy, send, then change again.
template <class T>
class ControlTable {
 public:
    void Add(HWND hwnd, T state = T{}) {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        map_[hwnd] = std::move(state);
    }
    void Remove(HWND hwnd) {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        map_.erase(hwnd);
    }
    // A copy of the window's state; false for a window without one.
    bool Read(HWND hwnd, T& copy) {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        auto found = map_.find(hwnd);
        if (found == map_.end()) return false;
        copy = found->second;
        return true;
    }
    // Runs change(state) and gives its result; `missing` for a window without state.
    template <class R, class F>
    R Change(HWND hwnd, R missing, F change) {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        auto found = map_.find(hwnd);
        return found == map_.end() ? missing : change(found->second);
    }
    // For a caller that holds the mutex already (to read the window's record with it): the
    // window's state, or null.
    T* FindHeld(HWND hwnd) {
        auto found = map_.find(hwnd);
        return found == map_.end() ? nullptr : &found->second;
    }

 private:
    std::unordered_map<HWND, T> map_;
};

// Sends WM_NOTIFY with the record (its header filled with the control, its ID and the code) to the
// control's parent; the parent's answer, 0 without a parent.
LRESULT NotifyParentOf(HWND control, UINT code, NMHDR& header);

// WM_PAINT for a control that paints every pixel of its client area with `paint`: into the device
// context wParam holds as it is, else between BeginPaint and EndPaint. Answers 0.
LRESULT PaintControl(HWND hwnd, WPARAM wParam, void (*paint)(HWND, HDC));

// The messages every common control answers alike, which its window procedure hands on after its
// own: the control's state is made at WM_NCCREATE and dropped at WM_NCDESTROY (both then go on to
// the default procedure), WM_ERASEBKGND answers 1 (the paint covers every pixel), WM_PAINT paints
// with `paint`, and the rest goes to the default window procedure.
template <class T>
LRESULT ControlProcedureTail(ControlTable<T>& table, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                             void (*paint)(HWND, HDC)) {
    switch (message) {
        case WM_NCCREATE:
            table.Add(hwnd);
            break;
        case WM_NCDESTROY:
            table.Remove(hwnd);
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(hwnd, wParam, paint);
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace orv::platform::win::internal
