/*
 * Creates, copies, finds and ends font objects, and remembers which are the default, caption and
 * current ones. A font's handle is the address of its object, and it counts only while the object
 * is found in the shared list. The remembered pointers do not own their fonts or raise the use
 * count, so ForgetFontSettings has to clear them when a font goes.
 */
#include "gui/fonts/font_list.h"

#include "gui/fonts/font_list_internal.h"

namespace orv::gui {

namespace internal {

IntrusiveList<CQuonFont>& FontList() {
    static IntrusiveList<CQuonFont> list;
    return list;
}

}  // namespace internal

namespace {

struct FontSettings {
    CQuonFont* defaultFont = nullptr;
    CQuonFont* captionFont = nullptr;
    CQuonFont* currentFont = nullptr;
};

FontSettings& Settings() {
    static FontSettings settings;
    return settings;
}

}  // namespace

// Only compares addresses and never reads the font. Every slot is tested, because one font may
// fill several.
void internal::ForgetFontSettings(const void* font) {
    FontSettings& s = Settings();
    if (s.defaultFont == font) s.defaultFont = nullptr;
    if (s.captionFont == font) s.captionFont = nullptr;
    if (s.currentFont == font) s.currentFont = nullptr;
}

CQuonFont* MakeFontObject(const std::string& face, std::int32_t size, std::uint16_t style, std::uint32_t colour) {
    auto* font = new CQuonFont();
    if (!font->CreatePointFont(face, size, style, colour)) {
        KillFontObject(font);
        return nullptr;
    }
    return font;
}

CQuonFont* CopyFontObject(const CQuonFont* font) {
    if (font == nullptr) return nullptr;
    return MakeFontObject(font->name, font->size, font->style, font->colour);
}

void KillFontObject(CQuonFont* font) {
    if (font == nullptr) return;
    if (font->useCount <= 0) {
        delete font;
    } else {
        // A font in use must stay alive for its users, so the request is only noted in its style
        // bits.
        font->style |= kFontKillPending;
    }
}

void CreateDefaultFonts() {
    Settings().defaultFont = MakeFontObject("Arial", 12, 0, 0);
    Settings().captionFont = MakeFontObject("Arial", 10, kFontBold, 0x00FFFFFF);
}

CQuonFont* GetDefaultFont() { return Settings().defaultFont; }
CQuonFont* GetDefaultCaptionFont() { return Settings().captionFont; }

void FreeAllFonts() {
    KillFontObject(Settings().defaultFont);
    KillFontObject(Settings().captionFont);
    Settings() = FontSettings{};
    // Whatever is left is deleted regardless of its use count, including fonts that were only
    // marked above. The loop ends only if each deletion takes the font's node out of the list.
    auto& list = internal::FontList();
    while (list.first != nullptr) delete list.first->owner;
}

void SetCurrentFont(CQuonFont* font) { Settings().currentFont = font; }
CQuonFont* GetCurrentFont() { return Settings().currentFont; }

CQuonFont* FontFromHandle(std::uintptr_t handle) {
    // The handle is compared with the listed addresses and never followed as a pointer, so a stale
    // or made-up number that matches no font gives null. The cost grows with the number of fonts.
    for (auto* node = internal::FontList().first; node != nullptr; node = node->next)
        if (reinterpret_cast<std::uintptr_t>(node->owner) == handle) return node->owner;
    return nullptr;
}

std::size_t FontCount() {
    std::size_t count = 0;
    for (auto* node = internal::FontList().first; node != nullptr; node = node->next) ++count;
    return count;
}

}  // namespace orv::gui
