#pragma once
// Caption buttons drawn in the classic look: a button face with a raised edge (sunken while
// pushed) and the button's glyph in the middle.
#include "platform/gdi/gdi_types.h"

namespace orv::platform::win {

inline constexpr UINT DFC_CAPTION = 1;
inline constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
inline constexpr UINT DFCS_CAPTIONMIN = 0x0001;
inline constexpr UINT DFCS_CAPTIONMAX = 0x0002;
inline constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
inline constexpr UINT DFCS_INACTIVE = 0x0100;  // the glyph embossed in grey
inline constexpr UINT DFCS_PUSHED = 0x0200;    // sunken edge, glyph one pixel right and down

// Draws a caption button over the whole rectangle (logical coordinates): the face in COLOR_BTNFACE,
// a two-pixel edge in the 3D colours, and the glyph of the close, minimise, maximise or restore
// button (low byte of `state`) in COLOR_BTNTEXT, sized from the button's shorter side and centred.
// False for a bad device context, a null rectangle, another control type or another button.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

}  // namespace orv::platform::win
