/*
 * Reading finds a state record without allocating, writing allocates the item's settings on first
 * use, and both reach the record through one index mapping. The two setters keep the use counts of
 * images and fonts balanced. The destructor runs those setters with null over every state, so
 * deleting the settings gives back whatever they hold.
 */
#include "gui/menus/menu_skin.h"

#include <new>

#include "gui/fonts/quon_font.h"
#include "gui/menus/menu_item.h"
#include "gui/windows/window_ports.h"

namespace orv::gui {

namespace {

// Part 5 is odd and lands in block 0, slot 2; part 4 lands in block 1, slot 2. The range check
// must come first, as the indexing is unchecked.
MenuSkinState* StateOf(MenuSkin& skin, std::int32_t part, std::int32_t state) {
    if (part < 1 || part > 5 || state < 0 || state > 3) return nullptr;
    const int block = (part % 2 == 1) ? 0 : 1;
    return &skin.blocks[static_cast<std::size_t>(block)][static_cast<std::size_t>(part / 2)]
                       [static_cast<std::size_t>(state)];
}

}  // namespace

MenuSkin::~MenuSkin() {
    for (auto& block : blocks)
        for (MenuSkinPart& part : block)
            for (MenuSkinState& state : part) {
                SetMenuSkinImage(state, nullptr);
                SetMenuSkinFont(state, nullptr);
            }
}

MenuSkinState* ReadMenuSkin(const MenuItem& item, std::int32_t part, std::int32_t state) {
    return item.skin != nullptr ? StateOf(*item.skin, part, state) : nullptr;
}

MenuSkinState* WriteMenuSkin(MenuItem& item, std::int32_t part, std::int32_t state) {
    // Tested before the allocation, so a bad part or state never leaves an item with settings it
    // did not need.
    if (part < 1 || part > 5 || state < 0 || state > 3) return nullptr;
    if (item.skin == nullptr) item.skin = new (std::nothrow) MenuSkin;
    return item.skin != nullptr ? StateOf(*item.skin, part, state) : nullptr;
}

void SetMenuSkinImage(MenuSkinState& state, WinImage* image) {
    // Setting the held image again must stop here, because the release below comes before the hold
    // and could give up the last use.
    if (image == state.Image) return;
    if (state.Image != nullptr) GetWindowPorts().releaseImage(state.Image);
    state.Image = image;
    if (image != nullptr) GetWindowPorts().holdImage(image);
}

void SetMenuSkinFont(MenuSkinState& state, CQuonFont* font) {
    if (font == state.Font) return;
    // The new use first: releasing the old font may destroy it, never the new one.
    if (font != nullptr) font->AddRef();
    CQuonFont* old = state.Font;
    state.Font = font;
    if (old != nullptr) CQuonFont::ReleaseRef(old);
}

void DestroyMenuSkin(MenuItem& item) {
    delete item.skin;
    item.skin = nullptr;
}

}  // namespace orv::gui
