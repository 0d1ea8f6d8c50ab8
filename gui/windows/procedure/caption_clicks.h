#pragma once
// Clicks on a window's caption and frame: the skin system menu that a skinned window (or one
// without a system menu) shows in place of the system's, its commands, and the caption icon's
// double click. CQuonWnd::OnClickActivate is here too. Each Handle... that returns bool tells
// whether it finished the message (result 0); else the default processing runs.
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

// Shows the main window's system menu at the screen point for the window: restore enabled unless
// the window is restored, move and size disabled, minimise and maximise enabled unless the window
// is in that state or lacks that button; the IDs of restore, minimise, maximise and close and the
// window are remembered for the WM_COMMAND of the choice. False when there is no main window.
bool OpenSkinSystemMenu(CQuonWnd& window, int x, int y);

// WM_COMMAND of a skin system menu's choice (the code 0, an ID that is no GUI ID): restores,
// minimises or maximises the window whose menu it was, or asks it to close. True when it was one.
bool HandleSystemMenuCommand(platform::win::WPARAM wParam);

// WM_NCLBUTTONDOWN (lParam: the screen point): brings the window forward, then a press on the
// caption icon of a skinned window (or one without a system menu) opens the skin system menu; a
// maximised skinned window cannot be dragged by its caption. True (result 0) in those two cases.
bool HandleCaptionPress(CQuonWnd& window, platform::win::LPARAM lParam);

// WM_NCRBUTTONDOWN: a skinned window (or a window without a system menu) shows no system menu.
bool HandleCaptionRightPress(const CQuonWnd& window);
// WM_NCRBUTTONUP: a skinned window (or one without a system menu) opens the skin system menu when
// the release lies in its caption strip; true for every such window.
bool HandleCaptionRightRelease(CQuonWnd& window, platform::win::LPARAM lParam);
// The task bar's request for the window's system menu: a skinned window (or one without a system
// menu) opens the skin system menu at the cursor. The default processing follows.
void HandleSystemMenuRequest(CQuonWnd& window);

// WM_NCLBUTTONDBLCLK: a double click on the caption icon of a skinned window (or one without a
// system menu) closes that window the way its close button would; true when it did.
bool HandleCaptionIconDoubleClick(CQuonWnd& window, platform::win::LPARAM lParam);

}  // namespace orv::gui
