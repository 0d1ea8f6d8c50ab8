// The geometry commands: positions and sizes in outer or client terms, the sizing and moving
// permissions, the minimised and restored placement, and the embedded style. Each forwards to the
// window; a handle that names no window does nothing and reads 0. Rectangles are four 32-bit
// integers (left, top, right, bottom) at the address given; a null address does nothing.

#include <cstring>

#include "gen/commands/windows.h"
#include "gui/windows/objects/command_access.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/placement/window_placement_positions.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

std::int32_t GetWindowPosX(std::uintptr_t window, std::int32_t client) {
    // With the client switch off the position is that of the whole window, with it on that of the
    // client area. 0 is also a valid position, so it does not prove that the handle is unknown.
    return ReadWindow(window, [&](CQuonWnd& w) { return gui::GetWindowPosX(w, SwitchOn(client)); });
}
std::int32_t GetWindowPosY(std::uintptr_t window, std::int32_t client) {
    return ReadWindow(window, [&](CQuonWnd& w) { return gui::GetWindowPosY(w, SwitchOn(client)); });
}
std::int32_t GetWindowWidth(std::uintptr_t window, std::int32_t client) {
    return ReadWindow(window, [&](CQuonWnd& w) { return gui::GetWindowWidth(w, SwitchOn(client)); });
}
std::int32_t GetWindowHeight(std::uintptr_t window, std::int32_t client) {
    return ReadWindow(window, [&](CQuonWnd& w) { return gui::GetWindowHeight(w, SwitchOn(client)); });
}
void GetWindowRectangle(std::uintptr_t window, void* rectangle, std::int32_t client) {
    if (rectangle == nullptr) return;
    ChangeWindow(window, [&](CQuonWnd& w) {
        win::RECT rect{};
        // Going through a local rectangle leaves the program's memory as it was when the window's
        // rectangle cannot be had. A window at 100, 50 sized 300 by 200 gives 100, 50, 400, 250:
        // right and bottom are edges, not sizes.
        if (gui::GetWindowRectangle(w, rect, SwitchOn(client))) std::memcpy(rectangle, &rect, sizeof rect);
    });
}

void SetWindowPosX(std::uintptr_t window, std::int32_t x, std::int32_t client) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowPosX(w, x, SwitchOn(client)); });
}
void SetWindowPosY(std::uintptr_t window, std::int32_t y, std::int32_t client) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowPosY(w, y, SwitchOn(client)); });
}
void SetWindowWidth(std::uintptr_t window, std::int32_t width, std::int32_t client) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowWidth(w, width, SwitchOn(client)); });
}
void SetWindowHeight(std::uintptr_t window, std::int32_t height, std::int32_t client) {
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowHeight(w, height, SwitchOn(client)); });
}
void SetWindowRectangle(std::uintptr_t window, void* rectangle, std::int32_t client) {
    if (rectangle == nullptr) return;
    win::RECT rect{};
    // The copy is made before the handle is looked up, so the 16 bytes must be readable even when
    // the handle names no window. Copying bytes also asks nothing of the address's alignment.
    std::memcpy(&rect, rectangle, sizeof rect);
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowRectangle(w, rect, SwitchOn(client)); });
}

void SetWindowSizingAllowed(std::uintptr_t window, std::int32_t bits) {
    // The value 1 allows sizing in width and 2 in height, so 3 allows both and 0 neither. Higher
    // bits are ignored.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowSizingAllowed(w, bits); });
}
std::int32_t GetWindowSizingAllowed(std::uintptr_t window) {
    // The result is built from two window flags and lies between 0 and 3: after setting 7 it reads
    // 3.
    return ReadWindow(window, [](CQuonWnd& w) { return gui::GetWindowSizingAllowed(w); });
}
void SetWindowMovementAllowed(std::uintptr_t window, std::int32_t bits) {
    // Uses the same two bits as sizing, here for moving along x and y. The flags alone change; the
    // system style is left as it is.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowMovementAllowed(w, bits); });
}
std::int32_t GetWindowMovementAllowed(std::uintptr_t window) {
    return ReadWindow(window, [](CQuonWnd& w) { return gui::GetWindowMovementAllowed(w); });
}

void SetWindowEmbedStyle(std::uintptr_t window, std::int32_t keepClientOrigin) {
    // Takes the frame away and forbids sizing in both directions. With the switch on, the client
    // area then moves to where the outer corner was.
    ChangeWindow(window, [&](CQuonWnd& w) { gui::SetWindowEmbedStyle(w, SwitchOn(keepClientOrigin)); });
}

namespace {

// The six placement readers differ just in the value they name, so the handle lookup and the
// switch conversion are done here for all of them.
std::int32_t Placement(std::uintptr_t window, PlacementValue which, std::int32_t client) {
    return ReadWindow(window, [&](CQuonWnd& w) { return GetWindowPlacementValue(w, which, SwitchOn(client)); });
}

// The writing counterpart of Placement. The same switch picks outer or client terms, so a value
// read with it on must be written back with it on.
void Place(std::uintptr_t window, PlacementValue which, std::int32_t value, std::int32_t client) {
    ChangeWindow(window, [&](CQuonWnd& w) { SetWindowPlacementValue(w, which, value, SwitchOn(client)); });
}

}  // namespace

std::int32_t GetWindowMinimizePosX(std::uintptr_t window, std::int32_t client) {
    // For the minimised placement the commands here cover the position alone; width and height
    // exist for the restored one.
    return Placement(window, PlacementValue::MinimizeX, client);
}
std::int32_t GetWindowMinimizePosY(std::uintptr_t window, std::int32_t client) {
    return Placement(window, PlacementValue::MinimizeY, client);
}
std::int32_t GetWindowRestorePosX(std::uintptr_t window, std::int32_t client) {
    return Placement(window, PlacementValue::RestoreX, client);
}
std::int32_t GetWindowRestorePosY(std::uintptr_t window, std::int32_t client) {
    return Placement(window, PlacementValue::RestoreY, client);
}
std::int32_t GetWindowRestoreWidth(std::uintptr_t window, std::int32_t client) {
    return Placement(window, PlacementValue::RestoreWidth, client);
}
std::int32_t GetWindowRestoreHeight(std::uintptr_t window, std::int32_t client) {
    return Placement(window, PlacementValue::RestoreHeight, client);
}
void SetWindowMinimizePosX(std::uintptr_t window, std::int32_t x, std::int32_t client) {
    Place(window, PlacementValue::MinimizeX, x, client);
}
void SetWindowMinimizePosY(std::uintptr_t window, std::int32_t y, std::int32_t client) {
    Place(window, PlacementValue::MinimizeY, y, client);
}
void SetWindowRestorePosX(std::uintptr_t window, std::int32_t x, std::int32_t client) {
    // Each restore value is set by its own call. Use the same client switch for x, y, width and
    // height, or the parts will mix outer and client terms.
    Place(window, PlacementValue::RestoreX, x, client);
}
void SetWindowRestorePosY(std::uintptr_t window, std::int32_t y, std::int32_t client) {
    Place(window, PlacementValue::RestoreY, y, client);
}
void SetWindowRestoreWidth(std::uintptr_t window, std::int32_t width, std::int32_t client) {
    Place(window, PlacementValue::RestoreWidth, width, client);
}
void SetWindowRestoreHeight(std::uintptr_t window, std::int32_t height, std::int32_t client) {
    Place(window, PlacementValue::RestoreHeight, height, client);
}

}  // namespace orv::cmd
