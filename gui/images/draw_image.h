#pragma once
// Drawing a bitmap into a rectangle of a device context: stretched, tiled or at its natural size,
// optionally with one colour keyed out, and clipped to a rectangle. The skin painter and window
// backgrounds draw their images through it.
#include <cstdint>

#include "gui/images/win_image.h"
#include "platform/gdi/gdi_types.h"

namespace orv::gui {

inline constexpr std::int32_t kDrawStretch = 0;
inline constexpr std::int32_t kDrawTile = 1;
inline constexpr std::int32_t kDrawNatural = 2;
inline constexpr std::uint32_t kDrawTransparent = 0x80000000u;  // with the mode: the transparent colour is keyed out

struct DrawImageParams {
    platform::win::HBITMAP bitmap = nullptr;
    platform::win::HDC dc = nullptr;
    platform::win::RECT clip{};    // nothing is drawn outside it
    platform::win::RECT target{};  // where the image goes
    std::uint32_t mode = kDrawStretch;
    platform::win::COLORREF transparentColour = 0;
    // The natural size that tiles and natural-size drawing use; 0 x 0 takes the bitmap's own.
    platform::win::SIZE natural{0, 0};
};

// Draws as the mode says; nothing for an empty target, a bad bitmap or an unknown mode. The device
// context's clip region is as before afterwards.
void DrawWinImageInRect(const DrawImageParams& params);

// The image's bitmap form drawn with the parameters (its bitmap and natural size filled in);
// false when the image has no bitmap form.
bool DrawWinImageInRectFromImage(WinImage* image, DrawImageParams params);

}  // namespace orv::gui
