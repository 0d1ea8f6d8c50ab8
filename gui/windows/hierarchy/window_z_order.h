#pragma once
// A window's place among its siblings in the system's stacking order (its system siblings: for a
// top-level window every top-level window of the screen), its activation and its focus.
#include <cstdint>

namespace orv::gui {

class CQuonWnd;

// How many system windows lie above the window among its siblings (0: the top), and how many
// siblings it has, itself included.
std::int32_t GetWindowZ(const CQuonWnd& window);
std::int32_t GetWindowSiblingCount(const CQuonWnd& window);

// One step up: the window goes above the window directly above it. Nothing for a docked bar, for
// its parent's top child, or for a window with none above it.
void IncWindowZ(CQuonWnd& window);
// One step down: below the window directly below it. Nothing for a docked bar.
void DecWindowZ(CQuonWnd& window);
// Puts the window at that position among its siblings: 0 or less the top, the sibling count or
// more the bottom.
void SetWindowZ(CQuonWnd& window, std::int32_t position);

// The system's bring-to-top (which activates a top-level window).
void BringWindowToTopOfSiblings(CQuonWnd& window);
// The keyboard focus to the window, then to the control it hosts.
void SetFocusToWindow(CQuonWnd& window);
// Whether the window's position changes may raise it among its siblings (a click among them).
void SetWindowToTopOnClick(CQuonWnd& window, bool on);

// The control of every status-bar host docked in the window comes to the top of its siblings.
void RaiseStatusBars(CQuonWnd& window);

}  // namespace orv::gui
