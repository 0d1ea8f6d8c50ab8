/*
 * Keeps a process-wide table of modules linked into the program and answers loads, export lookups
 * and releases from it. Registration and the test switches create or change entries; the hooks in
 * detail hand out a module's address as its handle and later look that address up in the table
 * again. The registry's mutex guards all of this and is not recursive, so the public functions
 * take it once and the search helpers rely on it being held.
 */
#include "platform/dll/built_in_modules.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orv::platform::dll {
namespace {

// An entry may have a null address: it then only carries a switch set before registration, and a
// lookup gives null whether the switch is on or off.
struct Export {
    std::string name;
    void* address = nullptr;
    const std::type_info* type = nullptr;  // null when registered by address only
    bool missing = false;
};

struct Module {
    std::string name;
    std::vector<Export> exports;
    // False while the module exists only because a test switch named it, and again after it is
    // unregistered.
    bool registered = false;
    bool missing = false;
    // Unregistering leaves this count alone, so loads made earlier can still be released.
    std::int32_t loads = 0;
};

// Modules are never freed, so a handle stays valid memory for the life of the process.
struct Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<Module>> modules;
};

Registry& TheRegistry() {
    // Built at the first call, so registration does not depend on the order in which static
    // objects are constructed.
    static Registry registry;
    return registry;
}

// Folds only A to Z, whatever the locale: "Kernel32.DLL" equals "kernel32.dll". The length test
// comes first and keeps both indexes in range.
bool SameModuleName(const std::string& a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Call with the registry's mutex held.
Module* Find(Registry& registry, const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    for (auto& module : registry.modules) {
        if (SameModuleName(module->name, name)) return module.get();
    }
    return nullptr;
}

Module* FindOrAdd(Registry& registry, const char* name) {
    if (Module* module = Find(registry, name)) return module;
    // The vector may move its pointers as it grows, but each Module stays where it was allocated,
    // so handles given out earlier keep their value.
    registry.modules.push_back(std::make_unique<Module>());
    registry.modules.back()->name = name;
    return registry.modules.back().get();
}

// The result points into the exports vector: adding an entry or clearing the list can invalidate
// it, so use it only while the mutex is held.
Export* FindExport(Module& module, const char* name) {
    for (Export& entry : module.exports) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Call with the registry's mutex held: the module of a handle, or null when it is not a built-in one.
Module* ModuleOfHandle(Registry& registry, const void* handle) {
    // Compares addresses and never reads through the handle, so a system library's handle can be
    // tested here too.
    if (handle == nullptr) return nullptr;
    for (auto& module : registry.modules) {
        if (module.get() == handle) return module.get();
    }
    return nullptr;
}

// GetLocaleInfoEx exists from Windows Vista on, and callers probe for the export to learn that the
// system is at least that level. Nothing asks this system for locale data through it, so the entry
// answers 0, the platform's failure answer, and writes nothing.
int GetLocaleInfoExEntry(const char16_t* /*locale*/, std::uint32_t /*type*/, char16_t* /*data*/, int /*size*/) {
    return 0;
}

}  // namespace

void RegisterBuiltInModule(const char* name, const BuiltInExport* exports, std::size_t count) {
    if (name == nullptr || *name == '\0') return;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    Module* module = FindOrAdd(registry, name);
    module->registered = true;
    for (std::size_t i = 0; i < count; ++i) {
        const BuiltInExport& entry = exports[i];
        if (entry.name == nullptr || *entry.name == '\0' || entry.address == nullptr) continue;
        if (Export* existing = FindExport(*module, entry.name)) {
            // Only the address and type are replaced; the missing flag is left as a test set it.
            existing->address = entry.address;
            existing->type = entry.type;
        } else {
            module->exports.push_back(Export{entry.name, entry.address, entry.type, false});
        }
    }
}

void RegisterBuiltInModule(const char* name, std::initializer_list<BuiltInExport> exports) {
    RegisterBuiltInModule(name, exports.begin(), exports.size());
}

void UnregisterBuiltInModule(const char* name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (Module* module = Find(registry, name)) {
        module->registered = false;
        // This drops the switches of single exports as well, while the module's own missing flag
        // stays.
        module->exports.clear();
    }
}

bool IsBuiltInModule(const char* name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const Module* module = Find(registry, name);
    return module != nullptr && module->registered;
}

std::int32_t BuiltInModuleLoadCount(const char* name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const Module* module = Find(registry, name);
    return module ? module->loads : 0;
}

void SetBuiltInModuleMissing(const char* name, bool missing) {
    if (name == nullptr || *name == '\0') return;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    FindOrAdd(registry, name)->missing = missing;
}

void SetBuiltInExportMissing(const char* module, const char* exportName, bool missing) {
    if (module == nullptr || *module == '\0' || exportName == nullptr || *exportName == '\0') return;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // A module created here is not registered, so its name still goes to the system loader until
    // it is registered or switched off as a whole.
    Module* entry = FindOrAdd(registry, module);
    if (Export* found = FindExport(*entry, exportName)) {
        found->missing = missing;
    } else if (missing) {
        // Switched off before it is registered: the registration keeps the switch.
        entry->exports.push_back(Export{exportName, nullptr, nullptr, true});
    }
}

void ClearBuiltInModuleSwitches() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto& module : registry.modules) {
        module->missing = false;
        for (Export& entry : module->exports) entry.missing = false;
    }
}

void RegisterSystemModules() { RegisterBuiltInModule("kernel32.dll", {{kGetLocaleInfoEx, &GetLocaleInfoExEntry}}); }

namespace detail {

void* FindBuiltInModule(const char* name, bool* found) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    Module* module = Find(registry, name);
    // A name switched off never reaches the system loader, registered or not.
    *found = module != nullptr && (module->registered || module->missing);
    if (!*found || module->missing) return nullptr;
    // Counted only when a handle is really returned, so failed loads need no release.
    ++module->loads;
    return module;
}

bool IsBuiltInHandle(const void* handle) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return ModuleOfHandle(registry, handle) != nullptr;
}

void* FindBuiltInExport(const void* handle, const char* name, const std::type_info** type) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Cleared before the early returns, so a failed lookup never leaves an old type behind.
    if (type != nullptr) *type = nullptr;
    Module* module = ModuleOfHandle(registry, handle);
    if (module == nullptr || !module->registered) return nullptr;
    const Export* entry = FindExport(*module, name);
    if (entry == nullptr || entry->missing) return nullptr;
    if (type != nullptr) *type = entry->type;
    return entry->address;
}

bool ReleaseBuiltInModule(const void* handle) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    Module* module = ModuleOfHandle(registry, handle);
    // A release beyond the loads fails instead of taking the count below zero. Reaching zero frees
    // nothing: the module and its exports remain in the table.
    if (module == nullptr || module->loads <= 0) return false;
    --module->loads;
    return true;
}

}  // namespace detail
}  // namespace orv::platform::dll
