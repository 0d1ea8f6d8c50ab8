/*
 * Loads SDL2's video functions once and keeps the outcome, table or error text, in a
 * function-local static, so a failure is not retried. SdlVideo gives out a pointer into that
 * static, which callers must not free.
 */
#include "platform/sdl/sdl_video_functions.h"

#include <string>

#include "platform/dll/system_library.h"
#include "platform/sdl/sdl_functions.h"

namespace orv::platform::sdl {
namespace {

struct LoadedVideo {
    SdlVideoFunctions functions;
    bool complete = false;
    std::string error;
};

LoadedVideo LoadVideo() {
    LoadedVideo loaded;
    void* library = dll::OpenSystemLibrary(kSdlSoname, &loaded.error);
    bool complete = library != nullptr;
#define ORV_SDL_VIDEO_FIND(name) \
    complete =                   \
        complete && dll::FindSystemFunction(library, kSdlSoname, "SDL_" #name, loaded.functions.name, &loaded.error);
    ORV_SDL_VIDEO_FUNCTIONS(ORV_SDL_VIDEO_FIND)
#undef ORV_SDL_VIDEO_FIND
    loaded.complete = complete;
    return loaded;
}

}  // namespace

const SdlVideoFunctions* SdlVideo(std::string* error) {
    static const LoadedVideo loaded = LoadVideo();
    // Since the text is kept, each call after a failed load reports it, not just the first.
    if (!loaded.complete && error != nullptr) *error = loaded.error;
    return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace orv::platform::sdl
