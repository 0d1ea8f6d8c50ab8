#pragma once

// The GUI's start-up and shutdown, which the host's start-up and shutdown run in their place.
namespace orv::gui {

// Clears the edge-drag grab, makes the GUI ID table, has the default fonts, the shared edit popup
// menu and the render devices' frame settings made, binds the theme and layered-window functions
// and notes whether the system is XP or later.
void InitGuiSubsystem();

// Kills every window but the main window, releases the render side and its DX windows, then frees
// the edit popup menu, the menus, fonts and window images left, and the GUI ID table.
void ShutdownGuiSubsystem();

// Takes the main window out of the top-level list, so that the GUI's shutdown leaves it alone.
void UnlinkMainWindow();

}  // namespace orv::gui
