#pragma once
// System libraries that a stand-in opens at its first use instead of linking them into every
// program, so that a program that never uses them pays nothing for them at start-up.
#include <string>

namespace orv::platform::dll {

// Opens the system library `soname` ("libSDL2-2.0.so.0") with every symbol it needs resolved now,
// found by the system loader's own search (the run path, the loader's cache and the standard
// folders; never the current folder). The library stays loaded for the run. Null when it cannot
// be loaded, with "could not load <soname>: <the loader's reason>" in *error.
void* OpenSystemLibrary(const char* soname, std::string* error);

// The address of the library's function `name`; null when it has none, with "<soname> has no
// <name>" in *error.
void* FindSystemFunction(void* library, const char* soname, const char* name, std::string* error);

// FindSystemFunction into a typed slot; false when the function is missing.
template <class Function>
bool FindSystemFunction(void* library, const char* soname, const char* name, Function& slot, std::string* error) {
    slot = reinterpret_cast<Function>(FindSystemFunction(library, soname, name, error));
    return slot != nullptr;
}

}  // namespace orv::platform::dll
