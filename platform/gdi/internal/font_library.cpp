/*
 * Fills one table of function pointers from the FreeType and fontconfig shared libraries and hands
 * it out only when complete. Fonts() loads it, and FontconfigFonts() builds on that by starting
 * fontconfig; each keeps its first outcome, success or failure, for the whole run.
 */
#include "platform/gdi/internal/font_library.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dll/system_library.h"

namespace orv::platform::win::internal {
namespace {

constexpr const char* kFreeType = "libfreetype.so.6";
constexpr const char* kFontconfig = "libfontconfig.so.1";

const FontLibraries* Load() {
    static FontLibraries functions;
    std::string error;
    void* freetype = dll::OpenSystemLibrary(kFreeType, &error);
    void* fontconfig = freetype != nullptr ? dll::OpenSystemLibrary(kFontconfig, &error) : nullptr;
    bool complete = fontconfig != nullptr;
// The macro turns each listed name into both the symbol to look up and the slot to fill. Once
// complete is false the && skips the remaining lookups, so a null library handle is never
// searched.
#define ORV_FREETYPE_FIND(name) \
    complete = complete && dll::FindSystemFunction(freetype, kFreeType, #name, functions.name, &error);
#define ORV_FONTCONFIG_FIND(name) \
    complete = complete && dll::FindSystemFunction(fontconfig, kFontconfig, #name, functions.name, &error);
    ORV_FREETYPE_FUNCTIONS(ORV_FREETYPE_FIND)
    ORV_FONTCONFIG_FUNCTIONS(ORV_FONTCONFIG_FIND)
#undef ORV_FREETYPE_FIND
#undef ORV_FONTCONFIG_FIND
    if (complete) return &functions;
    std::fprintf(stderr, "Text has no fonts: %s\n", error.c_str());
    std::fflush(stderr);
    return nullptr;
}

}  // namespace

const FontLibraries* Fonts() {
    static const FontLibraries* const functions = Load();
    return functions;
}

const FontLibraries* FontconfigFonts() {
    // The && keeps the lambda from calling through a null table, and FcFini is registered only
    // after FcInit has succeeded.
    static const bool ready = Fonts() != nullptr && [] {
        if (!Fonts()->FcInit()) return false;
        std::atexit(Fonts()->FcFini);
        return true;
    }();
    return ready ? Fonts() : nullptr;
}

}  // namespace orv::platform::win::internal
