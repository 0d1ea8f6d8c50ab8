/*
 * Carries a control's notifications to its parent and runs its painting. It keeps no state; a
 * notification must be sent outside a ControlTable Change, since the parent may message the
 * control back.
 */
#include "platform/win/common_controls/control_table.h"

#include "platform/win/controls/control_look.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/painting.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::win::internal {

LRESULT NotifyParentOf(HWND control, UINT code, NMHDR& header) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return 0;
    // The parent receives the address of the caller's record, so anything it writes there can be
    // read once SendMessage returns.
    header.hwndFrom = control;
    header.idFrom = ControlId(control);
    header.code = code;
    return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT PaintControl(HWND hwnd, WPARAM wParam, void (*paint)(HWND, HDC)) {
    // A context handed in belongs to the sender, so it is neither begun nor ended here.
    if (wParam != 0) {
        paint(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT paintStruct{};
    if (HDC dc = BeginPaint(hwnd, &paintStruct)) paint(hwnd, dc);
    EndPaint(hwnd, &paintStruct);
    return 0;
}

}  // namespace orv::platform::win::internal
