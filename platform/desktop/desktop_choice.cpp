/*
 * Tests a few environment variables in a fixed order, where the first match decides, and reads
 * them through a function passed in, so that the same rules work on the process's environment or
 * any other set of values.
 */
#include "platform/desktop/desktop_choice.h"

#include <cstdlib>
#include <cstring>

namespace orv::platform::desktop {

DesktopChoice ChooseDesktop(const std::function<const char*(const char* name)>& variable) {
    auto is = [&](const char* name, const char* value) {
        const char* set = variable(name);
        return set != nullptr && std::strcmp(set, value) == 0;
    };
    auto named = [&](const char* name) {
        const char* set = variable(name);
        return set != nullptr && *set != '\0';
    };
    if (is("SDL_VIDEODRIVER", "dummy") || is("SDL_VIDEODRIVER", "offscreen")) return DesktopChoice::kHeadless;
    if (is("ORRIVANE_DESKTOP", "0")) return DesktopChoice::kHeadless;
    // Any value other than exactly 0 or 1 falls through to the display variables.
    if (is("ORRIVANE_DESKTOP", "1")) return DesktopChoice::kPresenter;
    return named("DISPLAY") || named("WAYLAND_DISPLAY") ? DesktopChoice::kPresenter : DesktopChoice::kHeadless;
}

DesktopChoice ChooseDesktop() {
    return ChooseDesktop([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace orv::platform::desktop
