// SDL_syswm.h brings Xlib's headers and their macros (None, Bool, Window, ...): this source is
// compiled on its own (cmake/unity_exclusions.cmake) so that they reach no other.
#include "platform/desktop/x11_window_id.h"

#include <SDL_syswm.h>

#include <string>

#include "platform/dll/system_library.h"
#include "platform/sdl/sdl_functions.h"

namespace orv::platform::desktop {

unsigned long X11WindowOf(SDL_Window* window) {
    // Not in the video table: its declaration needs SDL_syswm.h, which no other source may see.
    static const auto getInfo = [] {
        SDL_bool (*found)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
        std::string error;
        if (void* library = dll::OpenSystemLibrary(sdl::kSdlSoname, &error))
            dll::FindSystemFunction(library, sdl::kSdlSoname, "SDL_GetWindowWMInfo", found, &error);
        return found;
    }();
    if (getInfo == nullptr || window == nullptr) return 0;
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (getInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

}  // namespace orv::platform::desktop
