#include "platform/dll/system_library.h"

#include <dlfcn.h>

namespace orv::platform::dll {

void* OpenSystemLibrary(const char* soname, std::string* error) {
    // Global, as a linked library would be: vendor libraries that the library opens in turn (the
    // OpenGL dispatch's Mesa driver) may look for its symbols there.
    void* library = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr && error != nullptr) {
        const char* reason = dlerror();
        *error = std::string("could not load ") + soname + ": " + (reason != nullptr ? reason : "unknown reason");
    }
    return library;
}

void* FindSystemFunction(void* library, const char* soname, const char* name, std::string* error) {
    void* function = library != nullptr ? dlsym(library, name) : nullptr;
    if (function == nullptr && error != nullptr) *error = std::string(soname) + " has no " + name;
    return function;
}

}  // namespace orv::platform::dll
