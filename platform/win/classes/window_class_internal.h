#pragma once
// Lookup of window classes. Internal to platform/win; every function expects the state's mutex to
// be held.
#include <memory>

#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

inline constexpr ATOM kMenuClassAtom = 32768;     // "#32768", the system's menu windows
inline constexpr ATOM kDesktopClassAtom = 32769;  // "#32769", the desktop

// Registers the system's classes into a new state.
void AddSystemClasses(State& state);

std::shared_ptr<WindowClassRecord> FindSystemClass(State& state, ATOM atom);

// The string atom (0xC000 and up) of a text, compared without regard to case, made on first use;
// 0 when every string atom is taken. Class names and registered messages share these atoms.
ATOM StringAtom(State& state, const char* text);

// The class that a window created for `instance` (not null) with that class name gets: the
// instance's own class, else a global class, else a system class. Null when there is none.
std::shared_ptr<WindowClassRecord> FindClassForInstance(State& state, HINSTANCE instance, const char* className);

}  // namespace orv::platform::win::internal
