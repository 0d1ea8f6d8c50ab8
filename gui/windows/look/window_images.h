#pragma once
// What a window shows of colours and images: its background colour, background image and the
// image's placement, its icon and its cursor. The window keeps a use of every image it shows and
// gives it back when the image is replaced or the window goes.
#include <cstdint>

namespace orv::gui {

class CQuonWnd;
struct WinImage;

// Keeps the colour and repaints the window at once; a hosted edit or tree takes the same colour
// and is repainted with its frame.
void SetWindowBackgroundColor(CQuonWnd& window, std::uint32_t colour);
// False, with nothing changed, for the image already shown and for an image without a bitmap form.
// Null takes the image away. The window is repainted.
bool SetWindowBackgroundImage(CQuonWnd& window, WinImage* image);
// 0 tiled, 1 at the top-left corner, 2 centred; the window is repainted.
void SetWindowBackgroundImageMode(CQuonWnd& window, std::int32_t mode);

// The image's icon form becomes the window's big icon (none without one, or for null).
void SetWindowIcon(CQuonWnd& window, WinImage* image);

// Nothing for the image already set or for an image without a cursor form; otherwise the image's
// cursor (the arrow for null) shows at once unless it already does.
void SetWindowCursor(CQuonWnd& window, WinImage* image);

// The window gives back its title font and every image use it holds (it is going).
void ReleaseWindowLook(CQuonWnd& window);

}  // namespace orv::gui
