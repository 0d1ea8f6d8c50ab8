#pragma once
// The frame of a window: whether it has caption and border, in which directions the user may
// resize and move it, and whether an image shapes it.
#include <cstdint>

namespace orv::gui {

class CQuonWnd;

// Bit 1 allows horizontal and bit 2 vertical resizing; the window has a sizing frame unless it is
// frameless or both directions are forbidden.
void SetWindowSizingAllowed(CQuonWnd& window, std::int32_t bits);
std::int32_t GetWindowSizingAllowed(const CQuonWnd& window);

// Bit 1 allows horizontal and bit 2 vertical moving; the style stays.
void SetWindowMovementAllowed(CQuonWnd& window, std::int32_t bits);
std::int32_t GetWindowMovementAllowed(const CQuonWnd& window);

// Off: the caption and border are cut away by a window region while the client area stays where
// it was on screen. On: the frame comes back around the client area.
void SetWindowHasFrame(CQuonWnd& window, bool on);
bool GetWindowHasFrame(const CQuonWnd& window);
// Gives the window a region that holds only its client area of that size, so that caption and
// border do not show; renewed at every size change of a frameless window that no image shapes.
void CutFrameAway(CQuonWnd& window, std::int32_t clientWidth, std::int32_t clientHeight);

// The window stops being shaped by an image; its region stays until the next change.
void ClearWindowShape(CQuonWnd& window);

// Makes the window a plain panel: frameless, not resizable, not raised by a click, at its own outer
// width; with `keepClientOrigin` its client area then starts where its outer rectangle did.
void SetWindowEmbedStyle(CQuonWnd& window, bool keepClientOrigin);

}  // namespace orv::gui
