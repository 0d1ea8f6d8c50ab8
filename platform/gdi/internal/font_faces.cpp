/*
 * Turns a logical font into a FreeType face sized in pixels, and measures characters with it.
 * FaceFor asks a per-run cache for the face of a name, weight and slant, which is filled through
 * fontconfig on a miss, then sets the pixel size and works out ascent and descent. Requests with
 * the same key share one FT_Face, so sizing it for a second height also changes what an earlier
 * SizedFace measures: finish with one size before asking for another.
 */
#include "platform/gdi/internal/font_faces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include FT_SIZES_H

#include "platform/gdi/internal/font_library.h"

namespace orv::platform::win::internal {
namespace {

// Here bold describes the file that was matched, not the request, so FaceFor can tell when glyphs
// still need thickening.
struct LoadedFace {
    FT_Face face = nullptr;
    bool bold = false;
};

FT_Library Library() {
    // Tried once: a failed start leaves null for the rest of the run.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (Fonts() == nullptr || Fonts()->FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

// The face file that fontconfig chooses for the family and style; faces stay loaded for the run.
LoadedFace Load(const std::string& family, bool bold, bool italic) {
    // Failures are stored too, with a null face, so a repeated request does not search again.
    static std::map<std::tuple<std::string, bool, bool>, LoadedFace> faces;
    const auto key = std::make_tuple(family, bold, italic);
    if (auto found = faces.find(key); found != faces.end()) return found->second;
    LoadedFace loaded;
    FT_Library library = Library();  // null when the libraries could not be loaded
    const bool fontconfigReady = library != nullptr && FontconfigFonts() != nullptr;
    if (library != nullptr && fontconfigReady) {
        FcPattern* pattern = Fonts()->FcPatternCreate();
        Fonts()->FcPatternAddString(pattern, FC_FAMILY,
                                    reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
        Fonts()->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        Fonts()->FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        Fonts()->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions must come before FcFontMatch, which expects a pattern with aliases
        // and defaults filled in.
        Fonts()->FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        Fonts()->FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = Fonts()->FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        int index = 0;
        // The file string belongs to match, so the face is opened before match is destroyed.
        if (match != nullptr && Fonts()->FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            Fonts()->FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FT_Face face = nullptr;
            if (Fonts()->FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
                loaded.face = face;
                int weight = FC_WEIGHT_REGULAR;
                Fonts()->FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
                loaded.bold = weight >= FC_WEIGHT_DEMIBOLD;
            }
        }
        if (match != nullptr) Fonts()->FcPatternDestroy(match);
        Fonts()->FcPatternDestroy(pattern);
    }
    faces.emplace(key, loaded);
    return loaded;
}

}  // namespace

SizedFace FaceFor(const LOGFONT& font) {
    // The extra byte keeps the name terminated even when all LF_FACESIZE characters are used.
    char name[LF_FACESIZE + 1] = {};
    for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i] != '\0'; ++i) name[i] = font.lfFaceName[i];
    const bool bold = font.lfWeight >= 600;
    const LoadedFace loaded = Load(name, bold, font.lfItalic != 0);
    SizedFace sized;
    if (loaded.face == nullptr) return sized;
    FT_Face face = loaded.face;
    const int units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const int cellUnits = face->ascender - face->descender > 0 ? face->ascender - face->descender : units;
    // Glyphs are held to 2000 pixels: a huge height asks for no glyph bitmap past a few megabytes.
    double pixels = 0;
    if (font.lfHeight < 0) {
        pixels = -static_cast<double>(font.lfHeight);  // the character height is the em
    } else {
        // The cell height is scaled down to an em size. With 2048 units per em, ascender 1854 and
        // descender -434, a cell of 16 gives 16 * 2048 / 2288 = 14.3, so 14 pixels; ascent and
        // descent then round up to 13 and 3.
        const int cell = font.lfHeight > 0 ? font.lfHeight : 16;
        pixels = std::round(static_cast<double>(cell) * units / cellUnits);
    }
    pixels = std::clamp(pixels, 1.0, 2000.0);
    if (Fonts()->FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return sized;
    sized.face = face;
    sized.emboldenGlyphs = bold && !loaded.bold;
    sized.ascent = static_cast<int>(std::ceil(static_cast<double>(face->ascender) * pixels / units));
    sized.descent = static_cast<int>(std::ceil(static_cast<double>(-face->descender) * pixels / units));
    return sized;
}

int AdvanceOf(const SizedFace& face, unsigned char character) {
    if (face.face == nullptr) return 0;
    if (Fonts()->FT_Load_Char(face.face, character, FT_LOAD_DEFAULT) != 0) return 0;
    if (face.emboldenGlyphs) Fonts()->FT_GlyphSlot_Embolden(face.face->glyph);
    // The advance is in 1/64 pixel; adding 32 rounds to the nearest, so 480 (7.5 pixels) gives 8.
    return static_cast<int>((face.face->glyph->advance.x + 32) >> 6);
}

}  // namespace orv::platform::win::internal
