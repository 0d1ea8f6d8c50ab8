#include "platform/dll/library.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/dll/built_in_modules.h"

namespace orv::platform::dll {
namespace {

void* Handle(HMODULE module) { return static_cast<void*>(module); }

// The loader's record of the object that contains `address`, or null.
const link_map* ImageContaining(std::uintptr_t address) {
    Dl_info info;
    void* map = nullptr;
    if (!dladdr1(reinterpret_cast<const void*>(address), &info, &map, RTLD_DL_LINKMAP)) return nullptr;
    return static_cast<const link_map*>(map);
}

// A type's name as written in the source, or its mangled name when it cannot be demangled.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

HMODULE LoadLibrary(const char* path) {
    // dlopen with no path would hand out the executable itself.
    if (path == nullptr || *path == '\0') return nullptr;
    bool builtIn = false;
    if (void* module = detail::FindBuiltInModule(path, &builtIn)) return static_cast<HMODULE>(module);
    if (builtIn) return nullptr;
    return static_cast<HMODULE>(dlopen(path, RTLD_NOW | RTLD_LOCAL));
}

void* GetProcAddress(HMODULE module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    if (detail::IsBuiltInHandle(module)) return detail::FindBuiltInExport(module, name);
    // dlsym also searches the libraries that this one depends on; only its own exports count.
    void* symbol = dlsym(Handle(module), name);
    if (symbol == nullptr || !IsAddressInLibrary(module, reinterpret_cast<std::uintptr_t>(symbol))) return nullptr;
    return symbol;
}

namespace detail {

void* GetCheckedProcAddress(HMODULE module, const char* name, const std::type_info& type) {
    if (module == nullptr || name == nullptr || !IsBuiltInHandle(module)) return GetProcAddress(module, name);
    const std::type_info* registered = nullptr;
    void* address = FindBuiltInExport(module, name, &registered);
    if (address != nullptr && registered != nullptr && *registered != type) {
        std::fprintf(stderr, "Built-in modules: the export %s is registered as %s and looked up as %s.\n", name,
                     TypeName(*registered).c_str(), TypeName(type).c_str());
        std::fflush(stderr);
        std::abort();
    }
    return address;
}

}  // namespace detail

bool FreeLibrary(HMODULE module) {
    if (module == nullptr) return false;
    if (detail::IsBuiltInHandle(module)) return detail::ReleaseBuiltInModule(module);
    return dlclose(Handle(module)) == 0;
}

bool IsAddressInLibrary(HMODULE module, std::uintptr_t address) {
    link_map* own = nullptr;
    // A built-in module is part of the program's own image, not a library of its own.
    if (module == nullptr || detail::IsBuiltInHandle(module)) return false;
    if (dlinfo(Handle(module), RTLD_DI_LINKMAP, &own) != 0) return false;
    return address != 0 && ImageContaining(address) == own;
}

bool IsAddressInLoadedImage(std::uintptr_t address) { return address != 0 && ImageContaining(address) != nullptr; }

std::string GetExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace orv::platform::dll
