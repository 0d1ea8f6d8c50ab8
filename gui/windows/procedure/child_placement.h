#pragma once
#include "platform/win/win_types.h"

// Child windows inside their parent's client area: a maximised child fills it between the docked
// bars, and the user's moving and sizing keep a child between the tool bar and the status bar.
namespace orv::gui {

class CQuonWnd;

// Places a maximised child over its parent's client area, below the parent's tool bar and above
// its status bar. Nothing for a window without a parent.
void FitMaximisedChild(CQuonWnd& child);
// The first child of the window that is maximised, or null.
CQuonWnd* MaximisedChild(const CQuonWnd& window);

// WM_SIZING of a child window (`edge` one of WMSZ_*, `rect` the screen rectangle being sized):
// the top stays at or below the parent's tool bar, the bottom at or above its status bar, and the
// cursor stays in that band.
void HandleChildSizing(CQuonWnd& child, platform::win::WPARAM edge, platform::win::RECT* rect);
// WM_MOVING of a child window: the cursor stays within the parent's client area vertically.
void HandleChildMoving(CQuonWnd& child);

}  // namespace orv::gui
