/*
 * Reads or changes one value of a window's placement record, in which the system holds the
 * minimised position and the restored rectangle. Both public functions fetch the whole record
 * through ReadPlacement; the setter alters the one value and writes the record back, so that the
 * rest of it survives. The record holds outer values: client values are converted with the style's
 * frame, and an all-zero frame lets the same formulas serve outer ones. When the record cannot be
 * read, the getter gives 0 and the setter changes nothing.
 */
#include "gui/windows/placement/window_placement_positions.h"

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_geometry.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

bool ReadPlacement(const CQuonWnd& window, win::WINDOWPLACEMENT& placement) {
    placement = win::WINDOWPLACEMENT{};
    // The system requires this size in the record before the call, so it is set after the reset
    // above, which clears it.
    placement.length = sizeof(win::WINDOWPLACEMENT);
    return win::GetWindowPlacement(window.GetSafeHwnd(), &placement) != 0;
}

}  // namespace

std::int32_t GetWindowPlacementValue(const CQuonWnd& window, PlacementValue which, bool client) {
    win::WINDOWPLACEMENT placement{};
    if (!ReadPlacement(window, placement)) return 0;
    const FrameWidths frame = client ? GetStyleFrameWidths(window) : FrameWidths{};
    const win::RECT& normal = placement.rcNormalPosition;
    switch (which) {
        case PlacementValue::MinimizeX:
            return placement.ptMinPosition.x + frame.left;
        case PlacementValue::MinimizeY:
            return placement.ptMinPosition.y + frame.top;
        case PlacementValue::RestoreX:
            return normal.left + frame.left;
        case PlacementValue::RestoreY:
            return normal.top + frame.top;
        case PlacementValue::RestoreWidth:
            return RectWidth(normal) - frame.left - frame.right;
        case PlacementValue::RestoreHeight:
            return RectHeight(normal) - frame.top - frame.bottom;
    }
    return 0;
}

void SetWindowPlacementValue(CQuonWnd& window, PlacementValue which, std::int32_t value, bool client) {
    win::WINDOWPLACEMENT placement{};
    if (!ReadPlacement(window, placement)) return;
    const FrameWidths frame = client ? GetStyleFrameWidths(window) : FrameWidths{};
    win::RECT& normal = placement.rcNormalPosition;
    switch (which) {
        case PlacementValue::MinimizeX:
            // Without this flag the system ignores ptMinPosition when the record is applied.
            placement.flags |= win::WPF_SETMINPOSITION;
            placement.ptMinPosition.x = value - frame.left;
            break;
        case PlacementValue::MinimizeY:
            placement.flags |= win::WPF_SETMINPOSITION;
            placement.ptMinPosition.y = value - frame.top;
            break;
        case PlacementValue::RestoreX:
            normal.left = value - frame.left;
            break;
        case PlacementValue::RestoreY:
            normal.top = value - frame.top;
            break;
        case PlacementValue::RestoreWidth:
            // With the left edge at 100, a client width of 300 and a frame of 8 on either side,
            // the right edge becomes 416; reading back gives 316 - 16 = 300. Moving the left edge
            // afterwards changes this width.
            normal.right = normal.left + value + frame.left + frame.right;
            break;
        case PlacementValue::RestoreHeight:
            normal.bottom = normal.top + value + frame.top + frame.bottom;
            break;
    }
    // The placement is applied with the window's current show state; a hidden window would be
    // shown by the normal state that the placement reports for it.
    if (!window.IsWindowVisible()) placement.showCmd = win::SW_HIDE;
    win::SetWindowPlacement(window.GetSafeHwnd(), &placement);
}

}  // namespace orv::gui
