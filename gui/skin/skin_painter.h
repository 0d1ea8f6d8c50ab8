#pragma once
// The skin painter: draws the caption, the skin parts, the icon and title, the caption buttons and
// the border strips of a window whose skin is on, in place of the system frame. The system here
// has no visual theme, so the painter always takes the classic layout and the system colours.
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;
struct SkinPartState;

// Nothing when the window's skin is off or a skin paint of it is under way. Without a device
// context and region it only asks for the frame to be painted again. Otherwise it paints into an
// off-screen buffer over the whole window, copies what it painted to `dc` (window coordinates),
// takes those rectangles out of dc's clip area and out of `region` (screen coordinates, may be
// null); the rest is the default frame painting's.
void PaintSkinFrame(CQuonWnd& window, platform::win::HDC dc, platform::win::HRGN region);

// Paints one part state into the buffer: `destination` places gradients and images, `area` is what
// is painted. Colour fill, then the gradient strip tiled, then the image, each over the last.
// Whether the state painted anything (a gradient without a strip counts).
bool PaintPartState(const SkinPartState& state, platform::win::HDC buffer, const platform::win::RECT& destination,
                    const platform::win::RECT& area);

}  // namespace orv::gui
