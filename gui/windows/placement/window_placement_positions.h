#pragma once
// Where a window goes when it is minimised and when it is restored: the system's placement record
// of the window, read and changed in outer or client terms. The frame taken off or added in client
// terms is the one the window's style gives (no menu bar).
#include <cstdint>

namespace orv::gui {

class CQuonWnd;

enum class PlacementValue { MinimizeX, MinimizeY, RestoreX, RestoreY, RestoreWidth, RestoreHeight };

// The minimised position, the restored rectangle's left or top edge, or its width or height;
// client: the client area's position (the frame's left or top thickness added) or size (both
// thicknesses taken off).
std::int32_t GetWindowPlacementValue(const CQuonWnd& window, PlacementValue which, bool client);

// Minimised x or y: stored, and the system told to use the stored minimised position. Restored left
// or top: that edge moves, the opposite edge stays. Restored width or height: the right or bottom
// edge follows from the left or top. Client values are turned into outer ones first. A hidden
// window stays hidden.
void SetWindowPlacementValue(CQuonWnd& window, PlacementValue which, std::int32_t value, bool client);

}  // namespace orv::gui
