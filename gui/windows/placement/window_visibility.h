#pragma once

// Showing, hiding, restoring, maximising and minimising windows, and the modal state that disables
// every other window.
namespace orv::gui {

class CQuonWnd;

// Shows the window (activating it when asked) and then its chain of maximised children; hides it,
// except a maximised child window, which stays as it is.
void SetWindowVisible(CQuonWnd& window, bool visible, bool activate);

// Restores, maximises or minimises the window, then shows it without activating it. A child that
// is maximised replaces its parent's maximised child, which is restored first; the parent's
// maximised child itself is only shown.
void RestoreWindow(CQuonWnd& window);
void MaximizeWindow(CQuonWnd& window);
void MinimizeWindow(CQuonWnd& window);

// Top-level windows only (false for a child): on disables every other top-level window, off
// enables them all again. Nothing changes when the window already is in that state.
bool SetWindowModal(CQuonWnd& window, bool on);

}  // namespace orv::gui
