#pragma once
// What a runtime window paints itself: its client background (WM_ERASEBKGND). The frame and the
// client area are the default's until the skin and the gadgets paint them.
#include "gui/windows/objects/quon_wnd.h"

namespace orv::gui {

// WM_ERASEBKGND with the device context in wParam. A gadget host or the main window with a system
// parent shows its parent's background, aligned with the parent (the parent's answer is the
// result). A window with a maximised child paints nothing. Otherwise the client area gets the
// background colour (unless the no-background flag is set), leaving out the visible blocks,
// squares and images among the draw items and the status-bar strip; then the draw items are
// painted (draw_item.h), WM_SETREDRAW (TRUE) goes to the window and the result is 1.
//
// Not yet painted here: background images (window images do not exist yet; gui/paint draws every
// mode from a bitmap).
platform::win::LRESULT EraseWindowBackground(CQuonWnd& window, platform::win::WPARAM wParam,
                                             platform::win::LPARAM lParam);

}  // namespace orv::gui
