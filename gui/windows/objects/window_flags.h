#pragma once

// The close protocol of a window and its size state, as flags of the window object.
namespace orv::gui {

class CQuonWnd;

// Size state: restored; maximised (and not restored); minimised (neither).
bool IsWindowRestoredState(const CQuonWnd& window);
bool IsWindowMaximizedState(const CQuonWnd& window);
bool IsWindowMinimizedState(const CQuonWnd& window);

// Every close request sets the close flag through here: with auto-close on, the terminate flag is
// set first, whatever the new close value.
void SetWindowCloseFlagState(CQuonWnd& window, bool on);
void SetWindowTerminateFlagState(CQuonWnd& window, bool on);
void SetWindowAutoCloseFlagState(CQuonWnd& window, bool on);

}  // namespace orv::gui
