/*
 * Keeps a window's size state and close protocol as bits in its two flag words, where the restored
 * bit outranks the maximised one.
 */
#include "gui/windows/objects/window_flags.h"

#include "gui/windows/objects/quon_wnd.h"

namespace orv::gui {

namespace {

void Switch(std::uint16_t& word, std::uint16_t bit, bool on) {
    word = static_cast<std::uint16_t>(on ? word | bit : word & ~bit);
}

}  // namespace

bool IsWindowRestoredState(const CQuonWnd& window) { return (window.flags & kWindowRestored) != 0; }

bool IsWindowMaximizedState(const CQuonWnd& window) {
    return !(window.flags & kWindowRestored) && (window.moreFlags & kWindowMaximised);
}

bool IsWindowMinimizedState(const CQuonWnd& window) {
    return !(window.flags & kWindowRestored) && !(window.moreFlags & kWindowMaximised);
}

// From the starting flags 0x0820, switching on gives 0x0823; switching off still gives 0x0821,
// because terminate is set before the close bit is looked at.
void SetWindowCloseFlagState(CQuonWnd& window, bool on) {
    if (window.flags & kWindowAutoClose) window.flags |= kWindowTerminate;
    Switch(window.flags, kWindowClose, on);
}

void SetWindowTerminateFlagState(CQuonWnd& window, bool on) { Switch(window.flags, kWindowTerminate, on); }
void SetWindowAutoCloseFlagState(CQuonWnd& window, bool on) { Switch(window.flags, kWindowAutoClose, on); }

}  // namespace orv::gui
