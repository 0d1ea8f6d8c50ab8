#pragma once
// A window's outline taken from an image, and layered transparency.
#include <cstdint>

namespace orv::gui {

class CQuonWnd;
struct WinImage;

// With an image: the client area takes the image's size, the window can no longer be resized, it
// becomes frameless and shaped, and when the image has its pixel copy the window keeps only the
// image's pixels that are not black (colour 0), placed over its client area. The image is not
// kept. Null: the window is no longer shaped; its region stays until its size or frame changes.
void SetWindowShapeImage(CQuonWnd& window, WinImage* image);

// Only when the window system offers SetLayeredWindowAttributes: on makes the window layered at
// level 128, off takes the layered style away.
void SetWindowTransparent(CQuonWnd& window, bool on);
bool GetWindowTransparent(const CQuonWnd& window);
// Only while the window is layered: keeps the level and applies its low byte as the window's
// constant alpha.
void SetWindowTransparentLevel(CQuonWnd& window, std::int32_t level);
// The level kept, 0 while the window is not layered.
std::int32_t GetWindowTransparentLevel(const CQuonWnd& window);

}  // namespace orv::gui
