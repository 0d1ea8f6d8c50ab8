#pragma once
// Built-in modules: libraries that the engine loads by name and whose exports it resolves by name,
// but which are linked into the program instead of being files. A name maps to a table of named
// exports; the libraries that provide those exports register them with an explicit call (never from
// a static initialiser, which the linker drops from a static library). LoadLibrary finds a
// registered name before it asks the system loader, and GetProcAddress on such a module answers
// from the table.
//
// The modules' tables register each export through its typed declaration (typed_export.h), so that
// the entry keeps its function's type: the typed GetProcAddress (library.h) checks it and ends the
// program when an export is looked up as another type.
//
// Tests can switch a module or one export off, so that every "library missing" and "entry point
// missing" path of a caller stays reachable.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <typeinfo>

#include "platform/dll/typed_export.h"

namespace orv::platform::dll {

struct BuiltInExport {
    // The declared export: `function` must be of the declared type.
    template <class Function>
    BuiltInExport(TypedExport<Function> declaration, std::type_identity_t<Function> function)
        : name(declaration.name), address(reinterpret_cast<void*>(function)), type(&typeid(Function)) {}
    // An export known only by its address, as a library file's is (say, one copied from another
    // module by name): a typed lookup takes it as the type it asks for, unchecked.
    BuiltInExport(const char* exportName, void* exportAddress) : name(exportName), address(exportAddress) {}

    const char* name;
    void* address;
    const std::type_info* type = nullptr;  // null when known only by its address
};

// Adds the exports to the module `name` (created on first registration); an export registered again
// takes the new address and type. Module names compare without regard to ASCII case, as library
// names do on the platform the engine was written for; export names compare exactly. Null or empty
// names and null addresses are ignored.
void RegisterBuiltInModule(const char* name, const BuiltInExport* exports, std::size_t count);
void RegisterBuiltInModule(const char* name, std::initializer_list<BuiltInExport> exports);

// Forgets the module's exports. Handles already handed out stay safe to use: GetProcAddress on them
// then answers null. A later registration under the same name revives the same module.
void UnregisterBuiltInModule(const char* name);

// Whether `name` is a registered built-in module (switched off or not).
bool IsBuiltInModule(const char* name);

// Loads minus frees of the module since it was first registered: lets a test check that a caller
// unloads what it loaded.
std::int32_t BuiltInModuleLoadCount(const char* name);

// Test switches. A module switched off fails LoadLibrary (the name never reaches the system loader);
// an export switched off is not found by GetProcAddress, also through a handle loaded before.
void SetBuiltInModuleMissing(const char* name, bool missing);
void SetBuiltInExportMissing(const char* module, const char* exportName, bool missing);
// Switches every module and export back on.
void ClearBuiltInModuleSwitches();

// Registers the operating-system modules whose exports callers probe to learn what the system offers
// (see built_in_modules.cpp). Idempotent.
void RegisterSystemModules();

// The export of "kernel32.dll" that callers probe for.
inline constexpr TypedExport<int (*)(const char16_t* locale, std::uint32_t type, char16_t* data, int size)>
    kGetLocaleInfoEx{"GetLocaleInfoEx"};

namespace detail {
// The hooks of library.cpp: one load of a built-in module by name (null when the name is not built
// in or is switched off; *found says whether the name is built in or switched off, so that it must
// not reach the system loader), whether a handle is built in, an export of a built-in handle with
// its registered type when `type` is not null (null for an export known only by its address), and
// the release of one load.
void* FindBuiltInModule(const char* name, bool* found);
bool IsBuiltInHandle(const void* handle);
void* FindBuiltInExport(const void* handle, const char* name, const std::type_info** type = nullptr);
bool ReleaseBuiltInModule(const void* handle);
}  // namespace detail

}  // namespace orv::platform::dll
