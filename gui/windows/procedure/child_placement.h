#pragma once
// Child windows inside their parent's client area: a maximised child fills it between the docked
// bars, and the user's moving and sizing keep a child between the tool bar and the status bar.
#include "platform/win/messages/window_messages.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

// Places a maximised child over its parent's client area, below the parent's tool bar and above
// its status bar. Nothing for a window without a parent.
void FitMaximisedChild(CQuonWnd& child);
// The first child of the window that is maximised, or null.
CQuonWnd* MaximisedChild(const CQuonWnd& window);

// WM_WINDOWPOSCHANGING of a child with its maximised bit that is its parent's first zoomed child:
// the placement starts where the system puts a maximised child, its frame beyond the parent's
// client edges and its top below the parent's tool bar; a frameless child also gives up the depth
// of its caption at the top.
void PlaceZoomedChild(CQuonWnd& child, platform::win::WINDOWPOS& pos);

// WM_WINDOWPOSCHANGING of a child window that is no bar host and whose system parent is a runtime
// window: it goes directly below the lowest of the parent's docked bars, so that every bar stays
// above it.
void KeepBelowParentsBars(CQuonWnd& window, platform::win::WINDOWPOS& pos);

// A child that was restored or maximised before it was minimised, and now reaches into the strip
// of its parent's status bar, moves up by that bar's height.
void LiftMinimisedChild(CQuonWnd& child);

// WM_SIZING of a child window (`edge` one of WMSZ_*, `rect` the screen rectangle being sized):
// the top stays at or below the parent's tool bar, the bottom at or above its status bar, and the
// cursor stays in that band.
void HandleChildSizing(CQuonWnd& child, platform::win::WPARAM edge, platform::win::RECT* rect);
// WM_MOVING of a child window: the cursor stays within the parent's client area vertically.
void HandleChildMoving(CQuonWnd& child);

}  // namespace orv::gui
