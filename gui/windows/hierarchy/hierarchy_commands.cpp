// The hierarchy and order commands: parents and children, the stacking order among siblings,
// raising, focus and the window at the top. Each forwards to the window; a handle that names no
// window does nothing and reads 0.

#include "gen/commands/windows.h"
#include "gui/windows/hierarchy/window_parent.h"
#include "gui/windows/hierarchy/window_z_order.h"
#include "gui/windows/objects/command_access.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

std::uintptr_t HandleOf(const CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t GetWindowParent(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return HandleOf(w.parent); });
}
void SetWindowParent(std::uintptr_t window, std::uintptr_t parent) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowParent(w, WindowFromHandle(parent)); });
}
std::int32_t GetWindowChildCount(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return gui::GetWindowChildCount(w); });
}
std::uintptr_t GetWindowChild(std::uintptr_t window, std::int32_t index) {
    return ReadWindow(window, [&](CQuonWnd& w) { return HandleOf(gui::GetWindowChild(w, index)); });
}

void SetWindowToTopOnClick(std::uintptr_t window, std::int32_t on) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowToTopOnClick(w, SwitchOn(on)); });
}
void SetWindowToTop(std::uintptr_t window) {
    ChangeWindow(window, [](CQuonWnd& w) { BringWindowToTopOfSiblings(w); });
}
void SetWindowToFocus(std::uintptr_t window) {
    ChangeWindow(window, [](CQuonWnd& w) { SetFocusToWindow(w); });
}
std::uintptr_t GetWindowAtTop(std::uintptr_t window) {
    if (window == 0) return HandleOf(gui::GetWindowAtTop(nullptr));
    return ReadWindow(window, [](CQuonWnd& w) { return HandleOf(gui::GetWindowAtTop(&w)); });
}

// The step count is taken and not used: every call moves one step.
void IncWindowZ(std::uintptr_t window, std::int32_t /*steps*/) {
    ChangeWindow(window, [](CQuonWnd& w) { gui::IncWindowZ(w); });
}
void DecWindowZ(std::uintptr_t window, std::int32_t /*steps*/) {
    ChangeWindow(window, [](CQuonWnd& w) { gui::DecWindowZ(w); });
}
void SetWindowZ(std::uintptr_t window, std::int32_t position) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowZ(w, position); });
}
std::int32_t GetWindowZ(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return gui::GetWindowZ(w); });
}
std::int32_t GetWindowSiblingCount(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return gui::GetWindowSiblingCount(w); });
}

}  // namespace orv::cmd
