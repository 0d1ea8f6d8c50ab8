#pragma once
// Shared libraries loaded at run time (plug-ins), the modules built into the program that are loaded
// by name like them (built_in_modules.h), and the running executable's own path.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "platform/dll/typed_export.h"

namespace orv::platform::dll {

struct LibraryObject;
using HMODULE = LibraryObject*;  // a loaded library; null for none

// Loads the library at `path`. A registered built-in module of that name comes first, and a built-in
// name that is switched off fails without asking the system. Otherwise the path is taken exactly as
// given: a path with a "/" names that file; a bare name is
// found by the system loader's own search rules, which never include the current folder. Every
// symbol the library needs is resolved now, so a library that cannot run fails here. Null or an
// empty path loads nothing. Null when the library cannot be loaded.
HMODULE LoadLibrary(const char* path);

// The address of the library's own export `name`; null when the library itself does not define it
// (a symbol of a library that it depends on does not count), or when the name is null.
void* GetProcAddress(HMODULE module, const char* name);

namespace detail {
// GetProcAddress that, on a built-in module, ends the program with a message when the export was
// registered with a type other than `type`.
void* GetCheckedProcAddress(HMODULE module, const char* name, const std::type_info& type);
}  // namespace detail

// The declared export, as its declared type; null when GetProcAddress finds no such name. An
// export of a built-in module registered as another type ends the program with a message that names
// both types: calling it would pass the wrong arguments, and a caller that resolves at start-up
// stops there instead. An export of a library file, or a built-in one registered by address only,
// carries no type and is taken as declared.
template <class Function>
Function GetProcAddress(HMODULE module, TypedExport<Function> declaration) {
    return reinterpret_cast<Function>(detail::GetCheckedProcAddress(module, declaration.name, typeid(Function)));
}

// Drops one load of the library; the last one unloads it. False for null or a failed unload.
bool FreeLibrary(HMODULE module);

// Whether `address` lies in the code or data of the loaded library `module`.
bool IsAddressInLibrary(HMODULE module, std::uintptr_t address);

// Whether `address` lies in the code or data of any loaded library or of the executable.
bool IsAddressInLoadedImage(std::uintptr_t address);

// The full path of the running executable; empty when the system cannot say.
std::string GetExecutablePath();

}  // namespace orv::platform::dll
