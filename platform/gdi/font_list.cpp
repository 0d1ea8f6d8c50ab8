/*
 * Asks fontconfig for the scalable fonts it knows, turns the patterns it returns into plain
 * records, then sorts them and drops repeats. The library is reached through a pointer that may be
 * null, in which case the list is empty. The pattern, object set and font set belong to this code
 * and are destroyed only after the records have copied their strings.
 */
#include "platform/gdi/font_list.h"

#include <algorithm>
#include <tuple>

#include "platform/gdi/internal/font_library.h"

namespace orv::platform::win {

std::vector<InstalledFontStyle> ListInstalledFontStyles() {
    std::vector<InstalledFontStyle> styles;
    const internal::FontLibraries* fc = internal::FontconfigFonts();
    if (fc == nullptr) return styles;
    FcPattern* pattern = fc->FcPatternCreate();
    fc->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = fc->FcObjectSetCreate();
    for (const char* object : {FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT}) fc->FcObjectSetAdd(objects, object);
    FcFontSet* set = fc->FcFontList(nullptr, pattern, objects);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* family = nullptr;
        FcChar8* style = nullptr;
        if (fc->FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) continue;
        InstalledFontStyle entry;
        entry.family = reinterpret_cast<const char*>(family);
        entry.style = fc->FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch
                          ? reinterpret_cast<const char*>(style)
                          : "Regular";
        // These values stay when the font gives no such integer, so a font without a weight counts
        // as regular, which FcWeightToOpenType turns into 400.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        fc->FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        fc->FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        entry.weight = fc->FcWeightToOpenType(weight);
        entry.italic = slant != FC_SLANT_ROMAN;
        styles.push_back(entry);
    }
    if (set != nullptr) fc->FcFontSetDestroy(set);
    fc->FcObjectSetDestroy(objects);
    fc->FcPatternDestroy(pattern);
    const auto key = [](const InstalledFontStyle& s) { return std::tie(s.family, s.weight, s.italic, s.style); };
    std::sort(styles.begin(), styles.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    // std::unique drops only neighbours, so it relies on the sort by the same key; a style found
    // in two font files leaves one entry.
    styles.erase(
        std::unique(styles.begin(), styles.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
        styles.end());
    return styles;
}

}  // namespace orv::platform::win
