#pragma once

// The runtime's hidden main window as a window of this layer.
namespace orv::gui {

class CQuonWnd;

// Creates the main window from a record whose only switch is the popup byte: hidden, topmost,
// frameless, 0 by 0, first in the top-level list. Null when that fails.
CQuonWnd* CreateMainWindow();

// Turns the main window's frame on (start-up does so once the window has its timer).
void TurnMainWindowFrameOn();

// The main-loop step's part: kills the window whose skinned close button asked to close it.
void KillPendingCloseWindow();

}  // namespace orv::gui
