// The frame, shape and transparency commands. Each forwards to the window; a handle that names no
// window does nothing and reads 0.

#include "gen/commands/windows.h"
#include "gui/windows/objects/command_access.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_shape.h"

namespace orv::cmd {

using namespace orv::gui;

void SetWindowHasFrame(std::uintptr_t window, std::int32_t on) {
    // Asking for the state the window already has changes nothing, and neither does a request that
    // arrives while another frame change is running.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowHasFrame(w, SwitchOn(on)); });
}
std::int32_t GetWindowHasFrame(std::uintptr_t window) {
    // The answer comes from the window's frameless flag, not from the system style.
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(gui::GetWindowHasFrame(w)); });
}
void SetWindowShapeImage(std::uintptr_t window, std::uintptr_t image) {
    // The number is taken as the address of a WinImage without a check; 0 becomes a null image.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowShapeImage(w, reinterpret_cast<WinImage*>(image)); });
}
void SetWindowTransparent(std::uintptr_t window, std::int32_t on) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowTransparent(w, SwitchOn(on)); });
}
std::int32_t GetWindowTransparent(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return SwitchResult(gui::GetWindowTransparent(w)); });
}
void SetWindowTransparentLevel(std::uintptr_t window, std::int32_t level) {
    // The level is passed on as given; no range is applied here.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowTransparentLevel(w, level); });
}
// A 16-bit result, zero-extended.
std::int32_t GetWindowTransparentLevel(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) {
        // The cast to an unsigned 16-bit value keeps the sign from spreading: with all 16 bits set
        // the result is 65535, not -1.
        return std::int32_t{static_cast<std::uint16_t>(gui::GetWindowTransparentLevel(w))};
    });
}

}  // namespace orv::cmd
