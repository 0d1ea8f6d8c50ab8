/*
 * Answers WM_ERASEBKGND in one of three ways, tried in this order: borrowing the system parent's
 * background, painting nothing when a child is maximised, or filling the client area and painting
 * the draw items over it. The fill is described by a BackgroundLayout, whose list of areas to
 * leave alone must be complete before PaintBackground runs.
 */
#include "gui/windows/procedure/window_painting.h"

#include "gui/paint/background.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/procedure/draw_item_painting.h"
#include "gui/windows/window_ports.h"
#include "host/app/state/host_state.h"
#include "platform/gdi/device_context.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

bool HasMaximisedChild(const CQuonWnd& window) {
    for (const auto* node = window.children.first; node != nullptr; node = node->next) {
        const auto* child = node->owner;
        if (child != nullptr && child->GetSafeHwnd() != nullptr && win::IsZoomed(child->GetSafeHwnd())) return true;
    }
    return false;
}

}  // namespace

win::LRESULT EraseWindowBackground(CQuonWnd& window, win::WPARAM wParam, win::LPARAM lParam) {
    const win::HWND hwnd = window.GetSafeHwnd();
    const auto dc = reinterpret_cast<win::HDC>(wParam);
    const bool hostsControl = window.gadgetKind != GadgetKind::None;
    const bool isMain = IsMainWindow(&window);
    const win::HWND systemParent = win::GetParent(hwnd);
    if ((hostsControl || isMain) && systemParent != nullptr) {
        win::POINT origin{0, 0};
        win::ClientToScreen(hwnd, &origin);
        win::ScreenToClient(systemParent, &origin);
        win::POINT before{};
        // Shifts the logical origin so that the parent can paint in its own coordinates: with this
        // client area at (30, 40) in the parent and a previous origin of (0, 0), the parent's
        // point (30, 40) lands on this window's (0, 0). The old origin is put back afterwards
        // because the context belongs to the caller.
        win::OffsetWindowOrgEx(dc, origin.x, origin.y, &before);
        const win::LRESULT result = win::SendMessage(systemParent, win::WM_ERASEBKGND, wParam, lParam);
        win::SetWindowOrgEx(dc, before.x, before.y, nullptr);
        return result;
    }
    // The nonzero answer tells the system that the background needs no further erasing.
    if (HasMaximisedChild(window)) return 1;
    win::RECT client{};
    win::GetClientRect(hwnd, &client);
    BackgroundLayout layout;
    layout.client = win::SIZE{client.right, client.bottom};
    layout.colour = window.backgroundColour;
    layout.noFill = (window.flags & kWindowNoBackground) != 0;
    if (window.backgroundImage != nullptr) {
        layout.image = GetWindowPorts().imageBitmap(window.backgroundImage);
        layout.imageMode = window.backgroundImageMode;
    }
    layout.leftAlone = DrawItemAreas(window);
    // With a client height of 400 and a bar of 20, rows 380 to 399 are left alone.
    if (const int strip = window.GetStatusBarHeight(); strip > 0)
        layout.leftAlone.push_back(win::RECT{0, client.bottom - strip, client.right, client.bottom});
    PaintBackground(dc, layout);
    PaintDrawItems(window, dc);
    win::SendMessage(hwnd, win::WM_SETREDRAW, 1, 0);
    return 1;
}

}  // namespace orv::gui
