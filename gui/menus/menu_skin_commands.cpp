// The menu skin commands: per item, part (1 to 5) and state (0 to 3) settings that are stored and
// read back. Setters create the item's settings; getters never do and read 0 without them.

#include <cstring>
#include <string>
#include <utility>

#include "base/engine_memory.h"
#include "gen/commands/menus.h"
#include "gui/fonts/font_list.h"
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_skin.h"
#include "gui/windows/objects/command_access.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Runs the call on the state record, creating the settings if needed. A handle that names no menu
// item, a part or state out of range, or a failed allocation makes the setter do nothing, without
// any report.
template <class Call>
void Write(std::uintptr_t handle, std::int32_t part, std::int32_t state, Call&& call) {
    MenuItem* item = MenuItemFromHandle(handle);
    MenuSkinState* skin = item != nullptr ? WriteMenuSkin(*item, part, state) : nullptr;
    if (skin != nullptr) call(*skin);
}

// Runs the call on the state record and returns its result by value. The return type follows the
// call, so the fallback for a missing record is that type's empty value: 0 for numbers and
// handles, an empty string for the text.
template <class Call>
auto Get(std::uintptr_t handle, std::int32_t part, std::int32_t state, Call&& call)
    -> decltype(call(std::declval<const MenuSkinState&>())) {
    const MenuItem* item = MenuItemFromHandle(handle);
    const MenuSkinState* skin = item != nullptr ? ReadMenuSkin(*item, part, state) : nullptr;
    return skin != nullptr ? call(*skin) : decltype(call(*skin)){};
}

// Only the low 16 bits survive, and the getters widen them without a sign: -1 is stored as 65535
// and reads back as 65535, while 65536 is stored as 0.
std::uint16_t Low16(std::int32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
// Colours keep all 32 bits, and Int below reverses the cast, so a colour set as -1 reads back as
// -1.
std::uint32_t Colour(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t Int(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

// Replaces the whole flag word, including bits that the image, mask, gradient and colour setters
// turned on. Called with 0 after SetMenuColorXP, it drops the colour bit while the colour itself
// stays stored, so the order of calls matters.
void SetMenuFlagsXP(std::uintptr_t item, std::int32_t part, std::int32_t flags, std::int32_t state) {
    Write(item, part, state, [&](MenuSkinState& s) { s.Flags = Low16(flags); });
}
void SetMenuTxtXP(std::uintptr_t item, std::int32_t part, const char* text, std::int32_t state) {
    // A std::string cannot be assigned from a null pointer, so null is stored as an empty text.
    Write(item, part, state, [&](MenuSkinState& s) { s.Text = text != nullptr ? text : ""; });
}
void SetMenuFontXP(std::uintptr_t item, std::int32_t part, std::uintptr_t font, std::int32_t state) {
    // When FontFromHandle yields null, the state ends up without a font and the use it held is
    // given back. No flag bit marks a font; the pointer alone tells.
    Write(item, part, state, [&](MenuSkinState& s) { SetMenuSkinFont(s, FontFromHandle(font)); });
}
void SetMenuImgXP(std::uintptr_t item, std::int32_t part, std::uintptr_t image, std::int32_t state) {
    Write(item, part, state, [&](MenuSkinState& s) {
        auto* next = reinterpret_cast<WinImage*>(image);
        // The image bit is turned on only when the image changes. Passing the held image again
        // leaves the flags as they are, even if SetMenuFlagsXP has cleared that bit.
        if (next == s.Image) return;
        SetMenuSkinImage(s, next);
        s.Flags |= kMenuSkinImage;
    });
}
void SetMenuImgModeXP(std::uintptr_t item, std::int32_t part, std::int32_t mode, std::int32_t state) {
    Write(item, part, state, [&](MenuSkinState& s) { s.ImageMode = Low16(mode); });
}
void SetMenuImgMaskXP(std::uintptr_t item, std::int32_t part, std::int32_t colour, std::int32_t state) {
    // The bit is what ClearMenuImgMaskXP takes away again; the colour alone cannot show whether a
    // mask is set, since 0 is also its initial value.
    Write(item, part, state, [&](MenuSkinState& s) {
        s.MaskColour = Colour(colour);
        s.Flags |= kMenuSkinMask;
    });
}
void ClearMenuImgMaskXP(std::uintptr_t handle, std::int32_t part, std::int32_t state) {
    // Clearing never creates the settings.
    const MenuItem* item = MenuItemFromHandle(handle);
    if (item == nullptr) return;
    // Only the bit goes: MaskColour stays, so GetMenuImgMaskXP still returns the last colour set.
    // The complement is computed as an int, hence the cast back to 16 bits.
    if (MenuSkinState* s = ReadMenuSkin(*item, part, state)) s->Flags &= static_cast<std::uint16_t>(~kMenuSkinMask);
}
void SetMenuGradXP(std::uintptr_t item, std::int32_t part, std::int32_t colour1, std::int32_t colour2,
                   std::int32_t state) {
    // One bit covers both colours, so they are written together.
    Write(item, part, state, [&](MenuSkinState& s) {
        s.GradColour1 = Colour(colour1);
        s.GradColour2 = Colour(colour2);
        s.Flags |= kMenuSkinGradient;
    });
}
void SetMenuGradModeXP(std::uintptr_t item, std::int32_t part, std::int32_t mode, std::int32_t state) {
    Write(item, part, state, [&](MenuSkinState& s) { s.GradMode = Low16(mode); });
}
void SetMenuColorXP(std::uintptr_t item, std::int32_t part, std::int32_t colour, std::int32_t state) {
    Write(item, part, state, [&](MenuSkinState& s) {
        s.Colour = Colour(colour);
        s.Flags |= kMenuSkinColour;
    });
}
void SetMenuSizeXP(std::uintptr_t item, std::int32_t part, std::int32_t size, std::int32_t state) {
    Write(item, part, state, [&](MenuSkinState& s) { s.Size = Low16(size); });
}

std::int32_t GetMenuFlagsXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return std::int32_t{s.Flags}; });
}
// The caller's pointer is left untouched when the handle names no menu item or the allocation
// fails, so it should hold a known value beforehand. On success it receives a new block from the
// engine's memory.
void GetMenuTxtXP(char** result, std::uintptr_t item, std::int32_t part, std::int32_t state) {
    if (result == nullptr || MenuItemFromHandle(item) == nullptr) return;
    const std::string text = Get(item, part, state, [](const MenuSkinState& s) { return s.Text; });
    // Always a text, an empty one without settings.
    auto* block = static_cast<char*>(AllocEngineMemory(text.size() + 1));
    if (block == nullptr) return;
    // The extra byte is the closing zero: a text of 3 characters copies 4 bytes, and an empty one
    // copies 1.
    std::memcpy(block, text.c_str(), text.size() + 1);
    *result = block;
}
// The pointer is returned without adding a use. It is backed only by the use the state holds,
// which ends when the font is replaced or the item is destroyed.
std::uintptr_t GetMenuFontXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return reinterpret_cast<std::uintptr_t>(s.Font); });
}
std::uintptr_t GetMenuImgXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return reinterpret_cast<std::uintptr_t>(s.Image); });
}
std::int32_t GetMenuImgModeXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return std::int32_t{s.ImageMode}; });
}
std::int32_t GetMenuImgMaskXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return Int(s.MaskColour); });
}
// The switch picks the second gradient colour when on, otherwise the first.
std::int32_t GetMenuGradXP(std::uintptr_t item, std::int32_t part, std::int32_t second, std::int32_t state) {
    return Get(item, part, state,
               [&](const MenuSkinState& s) { return Int(SwitchOn(second) ? s.GradColour2 : s.GradColour1); });
}
std::int32_t GetMenuGradModeXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return std::int32_t{s.GradMode}; });
}
std::int32_t GetMenuColorXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return Int(s.Colour); });
}
std::int32_t GetMenuSizeXP(std::uintptr_t item, std::int32_t part, std::int32_t state) {
    return Get(item, part, state, [](const MenuSkinState& s) { return std::int32_t{s.Size}; });
}

}  // namespace orv::cmd
