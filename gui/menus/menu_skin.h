#pragma once
// The XP menu skin settings that an item carries: per part and per state a set of flags, a text,
// a font, an image with mode and mask colour, two gradient colours with a gradient mode, a fill
// colour and a size. They are stored and returned; the owner-drawn painter reads the colours.
#include <array>
#include <cstdint>
#include <string>

namespace orv::gui {

struct CQuonFont;
struct MenuItem;
struct WinImage;

// Flag bits of a state.
inline constexpr std::uint16_t kMenuSkinImage = 0x1;
inline constexpr std::uint16_t kMenuSkinGradient = 0x2;
inline constexpr std::uint16_t kMenuSkinColour = 0x4;
inline constexpr std::uint16_t kMenuSkinMask = 0x8;

struct MenuSkinState {
    std::uint16_t Flags = 0;
    WinImage* Image = nullptr;  // one use held
    std::uint16_t ImageMode = 0;
    std::uint32_t MaskColour = 0;
    std::uint32_t GradColour1 = 0;
    std::uint32_t GradColour2 = 0;
    std::uint16_t GradMode = 0;
    std::uint32_t Colour = 0;
    std::string Text;
    CQuonFont* Font = nullptr;  // one use held
    std::uint16_t Size = 0;
};

using MenuSkinPart = std::array<MenuSkinState, 4>;

// Two blocks of three slots. Part p (1 to 5) lives in block p % 2 == 1 ? 0 : 1, slot p / 2; block 1
// slot 0 is never addressed.
struct MenuSkin {
    MenuSkin() = default;
    MenuSkin(const MenuSkin&) = delete;
    MenuSkin& operator=(const MenuSkin&) = delete;
    // Gives back every image and font use.
    ~MenuSkin();

    std::array<std::array<MenuSkinPart, 3>, 2> blocks{};
};

// The state record of the part and state; null for a part outside 1 to 5 or a state outside 0 to
// 3, or (for reading) an item without settings.
MenuSkinState* ReadMenuSkin(const MenuItem& item, std::int32_t part, std::int32_t state);
// As above, creating the item's settings when it has none (null when that fails).
MenuSkinState* WriteMenuSkin(MenuItem& item, std::int32_t part, std::int32_t state);

// Replace the held image or font: the new one's use is taken, the old one's given back.
void SetMenuSkinImage(MenuSkinState& state, WinImage* image);
void SetMenuSkinFont(MenuSkinState& state, CQuonFont* font);

// Destroys the item's settings (its destruction).
void DestroyMenuSkin(MenuItem& item);

}  // namespace orv::gui
