#pragma once
// Gradient strips: one-pixel bitmaps that run from one colour to another, tiled by the skin over a
// whole window.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace orv::gui {

inline constexpr int kGradientVertical = 0;    // colour 1 at the bottom row, colour 2 at the top
inline constexpr int kGradientHorizontal = 2;  // colour 1 at the left column, colour 2 at the right

// A new width x height bitmap through `steps` colours (at most 256) from colour 1 to colour 2;
// null for a size of 0 or less or when the bitmap cannot be made. The last rows (or columns) of a
// strip longer than twice the steps reach the table's end and take its last colour.
platform::win::HBITMAP BuildGradientStrip(platform::win::HDC dc, platform::win::COLORREF colour1,
                                          platform::win::COLORREF colour2, int width, int height, int direction,
                                          int steps);

// The strip a skin part state keeps for a window of that size: 1 x height, vertical, when bit 0 of
// the gradient mode is set, else width x 1, horizontal; 256 steps.
platform::win::HBITMAP BuildSkinStrip(platform::win::HDC dc, platform::win::COLORREF colour1,
                                      platform::win::COLORREF colour2, std::int16_t gradMode, int width, int height);

}  // namespace orv::gui
