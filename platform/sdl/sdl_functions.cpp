/*
 * Opens SDL2 at run time and fills one function table from it; Sdl() hands out that table or null.
 */
#include "platform/sdl/sdl_functions.h"

#include <cstdio>
#include <string>

#include "platform/dll/system_library.h"

namespace orv::platform::sdl {
namespace {

const SdlFunctions* Load() {
    static SdlFunctions functions;
    std::string error;
    void* library = dll::OpenSystemLibrary(kSdlSoname, &error);
    bool complete = library != nullptr;
// The && stops the lookups at the first failure, so the error text stays the one for that name.
#define ORV_SDL_FIND(name) \
    complete = complete && dll::FindSystemFunction(library, kSdlSoname, "SDL_" #name, functions.name, &error);
    ORV_SDL_FUNCTIONS(ORV_SDL_FIND)
#undef ORV_SDL_FIND
    if (complete) return &functions;
    std::fprintf(stderr, "SDL2 is not available (no audio device, no joystick): %s\n", error.c_str());
    std::fflush(stderr);
    return nullptr;
}

}  // namespace

const SdlFunctions* Sdl() {
    // A failed load is remembered too and not tried again.
    static const SdlFunctions* const functions = Load();
    return functions;
}

}  // namespace orv::platform::sdl
