#pragma once
// Icons: a colour picture and a mask of one size, drawn as (screen AND mask) XOR colour, so that
// where the mask is white the screen shows through. The system's application icon is a small
// picture of our own.
#include <memory>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/surface.h"

namespace orv::platform::win {

struct ICONINFO {
    BOOL fIcon;  // true: an icon; false: a cursor with the hot spot below
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// An icon from copies of the two bitmaps (the caller keeps them), which must be of one size. In
// the mask every pixel other than black lets the screen show through. Null for a missing record, a
// bitmap that is missing or no bitmap, or bitmaps of different sizes.
HICON CreateIconIndirect(const ICONINFO* info);

// Frees an icon that CreateIconIndirect made; the system's icons report success and stay. False
// for anything else.
BOOL DestroyIcon(HICON icon);

inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);

// The system's icon of that name (null instance): IDI_APPLICATION gives the 32 x 32 application
// icon, shared and never destroyed. Null for any other name, and for a module's icons (no module
// carries icon resources here).
HICON LoadIcon(HINSTANCE instance, const char* name);

// A copy of the icon stretched (nearest pixel) to width x height; 0 (or less) keeps that side.
// The copy is the caller's, freed with DestroyIcon. Null for anything that is no icon.
HICON CopyIconScaled(HICON icon, int width, int height);

// The icon's colour picture and its mask as pixels (0x00RRGGBB, rows from the top; in the mask
// black where the colour is drawn), and a cursor's hot spot, for showing it outside the canvas.
// Nulls for anything that is no icon.
struct IconPictures {
    std::shared_ptr<const Surface> colour;
    std::shared_ptr<const Surface> mask;
    POINT hotSpot{0, 0};
};
IconPictures GetIconPictures(HICON icon);

// DrawIconEx flags: only the ordinary picture (mask and colour together) is drawn.
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = DI_MASK | DI_IMAGE;

// Draws the icon with its top-left corner at (x, y), stretched (nearest pixel) to width x height;
// a width or height of 0 (or less) takes the icon's own. `step` (frames of animated cursors) is
// ignored. False for a bad device context or icon, flags other than DI_NORMAL, or a flicker-free brush
// (drawing through a brush-filled buffer is not done).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFreeBrush,
                UINT flags);

}  // namespace orv::platform::win
