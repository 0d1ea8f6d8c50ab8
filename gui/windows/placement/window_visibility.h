#pragma once

// Showing and hiding windows, and the modal state that disables every other window.
namespace orv::gui {

class CQuonWnd;

// Shows the window (activating it when asked) and then its chain of maximised children; hides it,
// except a maximised child window, which stays as it is.
void SetWindowVisible(CQuonWnd& window, bool visible, bool activate);

// Top-level windows only (false for a child): on disables every other top-level window, off
// enables them all again. Nothing changes when the window already is in that state.
bool SetWindowModal(CQuonWnd& window, bool on);

}  // namespace orv::gui
