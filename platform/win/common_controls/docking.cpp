/*
 * Computes a docked control's rectangle from its parent's client area, either by rewriting a
 * placement under way or by starting one.
 */
#include "platform/win/common_controls/docking.h"

#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::win::internal {

void DockPlacement(HWND control, WINDOWPOS& pos, int height, bool top) {
    // A change of Z order or visibility alone passes through untouched.
    if ((pos.flags & SWP_NOMOVE) && (pos.flags & SWP_NOSIZE)) return;
    HWND parent = GetParent(control);
    if (parent == nullptr) return;
    RECT client{};
    GetClientRect(parent, &client);
    pos.x = 0;
    // With a client height of 300 and a control 20 high, y is 280.
    pos.y = top ? 0 : client.bottom - height;
    pos.cx = client.right;
    pos.cy = height;
    // Otherwise a pure move would ignore the new size, and a pure sizing the new position.
    pos.flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
}

void DockNow(HWND control, int height, bool top) {
    WINDOWPOS pos{control, nullptr, 0, 0, 0, 0, 0};
    DockPlacement(control, pos, height, top);
    SetWindowPos(control, nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace orv::platform::win::internal
