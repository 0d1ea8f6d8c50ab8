/*
 * Counts suspensions in the window's redrawOffCount and switches system painting according to the
 * count. Two calls with off and two with on take it through 1, 2, 1 and 0, and painting returns at
 * 0. The resumed window is drawn first, then the area it covers in its parent or on the desktop.
 */
#include "gui/windows/look/window_redraw.h"

#include "gui/windows/objects/quon_wnd.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_relations.h"

namespace orv::gui {

namespace win = platform::win;

void SetWindowRedraw(CQuonWnd& window, bool on) {
    if (on) {
        // A surplus call stops here, so the count never goes below zero and the next off still
        // reaches 1.
        if (window.redrawOffCount <= 0) return;
        --window.redrawOffCount;
    } else {
        ++window.redrawOffCount;
    }
    win::HWND hwnd = window.GetSafeHwnd();
    if (window.redrawOffCount == 1) {
        win::InvalidateRect(hwnd, nullptr, 1);
        win::SendMessage(hwnd, win::WM_SETREDRAW, 0, 0);
    }
    if (window.redrawOffCount != 0) return;
    win::SendMessage(hwnd, win::WM_SETREDRAW, 1, 0);
    win::RedrawWindow(
        hwnd, nullptr, nullptr,
        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
    win::RECT outer{};
    win::GetWindowRect(hwnd, &outer);
    if (window.GetStyle() & win::WS_CHILD) {
        win::HWND systemParent = win::GetParent(hwnd);
        // The rectangle is in screen coordinates, but InvalidateRect wants the parent's client
        // coordinates; the 2 maps both corners of the RECT as points.
        win::MapWindowPoints(nullptr, systemParent, reinterpret_cast<win::POINT*>(&outer), 2);
        win::InvalidateRect(systemParent, &outer, 1);
    } else {
        win::RedrawWindow(
            win::GetDesktopWindow(), &outer, nullptr,
            win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_ERASENOW);
    }
}

bool GetWindowRedraw(const CQuonWnd& window) { return window.redrawOffCount < 1; }

}  // namespace orv::gui
