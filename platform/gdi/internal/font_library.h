#pragma once
// FreeType and fontconfig, which text on the canvas calls. They are not linked: both libraries are
// opened at the first text that needs a face, so a program that draws no text never loads them.
// Internal to platform/gdi.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace orv::platform::win::internal {

// The functions the canvas calls, by their own names.
#define ORV_FREETYPE_FUNCTIONS(X) \
    X(FT_Init_FreeType)           \
    X(FT_New_Face)                \
    X(FT_Set_Pixel_Sizes)         \
    X(FT_Load_Char)               \
    X(FT_Get_Char_Index)          \
    X(FT_Get_Kerning)             \
    X(FT_GlyphSlot_Embolden)      \
    X(FT_Render_Glyph)
#define ORV_FONTCONFIG_FUNCTIONS(X) \
    X(FcInit)                       \
    X(FcFini)                       \
    X(FcPatternCreate)              \
    X(FcPatternAddString)           \
    X(FcPatternAddInteger)          \
    X(FcPatternAddBool)             \
    X(FcConfigSubstitute)           \
    X(FcDefaultSubstitute)          \
    X(FcFontMatch)                  \
    X(FcPatternGetString)           \
    X(FcPatternGetInteger)          \
    X(FcPatternDestroy)             \
    X(FcObjectSetCreate)            \
    X(FcObjectSetAdd)               \
    X(FcObjectSetDestroy)           \
    X(FcFontList)                   \
    X(FcFontSetDestroy)             \
    X(FcWeightToOpenType)

struct FontLibraries {
#define ORV_FONT_SLOT(name) decltype(&::name) name = nullptr;
    ORV_FREETYPE_FUNCTIONS(ORV_FONT_SLOT)
    ORV_FONTCONFIG_FUNCTIONS(ORV_FONT_SLOT)
#undef ORV_FONT_SLOT
};

// Both libraries' functions, loaded at the first call. Null when either cannot be loaded or lacks
// one of them: the reason is written to standard error once, and no face is found (text draws
// nothing and measures 0, as when no font file matches).
const FontLibraries* Fonts();

// Fonts() with fontconfig initialised (once; its tables go with the process); null as for Fonts()
// or when fontconfig cannot start.
const FontLibraries* FontconfigFonts();

}  // namespace orv::platform::win::internal
