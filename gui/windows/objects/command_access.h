#pragma once
// How the window commands reach their window: a handle that names no live window changes nothing
// and reads as the empty result (0, null, false).
#include <cstdint>
#include <utility>

#include "gui/windows/objects/quon_wnd.h"

namespace orv::gui {

// What `read` gives for the window the handle names; the result type's zero for none.
template <class Read>
auto ReadWindow(std::uintptr_t handle, Read read) -> decltype(read(std::declval<CQuonWnd&>())) {
    CQuonWnd* window = WindowFromHandle(handle);
    if (window == nullptr) return {};
    return read(*window);
}

// Runs `change` on the window the handle names, if any.
template <class Change>
void ChangeWindow(std::uintptr_t handle, Change change) {
    if (CQuonWnd* window = WindowFromHandle(handle)) change(*window);
}

// A switch argument counts by its low byte; a switch result is 1 or 0.
inline bool SwitchOn(std::int32_t value) { return (value & 0xFF) != 0; }
inline std::int32_t SwitchResult(bool value) { return value ? 1 : 0; }

}  // namespace orv::gui
