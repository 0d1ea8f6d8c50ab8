/*
 * Runs push buttons, check boxes, radio buttons and owner-drawn buttons from one window procedure,
 * with the window style choosing between them. State per window lives in a table; changes go
 * through Update, which requests a repaint when something visible changed, and Paint works from a
 * copy. Mouse, space key and BM_CLICK all end in Click, which first changes the check of the
 * automatic types and then tells the parent. The state is added at WM_NCCREATE and removed at
 * WM_NCDESTROY.
 */
#include "platform/win/controls/button.h"

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/controls/button_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_relations.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

namespace {

struct Button {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;    // drawn pushed in
    // Stays true while the cursor is dragged off the button, when pushed turns false, so that
    // coming back pushes it in again.
    bool tracking = false;  // a left press holds the mouse
    // Ties a key release to a press seen by this button; without it, a space released here but
    // pressed elsewhere would click.
    bool spaceDown = false;
    // Reported by BM_GETSTATE and passed to the parent of an owner-drawn button as ODS_FOCUS.
    bool focus = false;
};

// Every button control's state, by window.
internal::ControlTable<Button>& Buttons() {
    static internal::ControlTable<Button> buttons;
    return buttons;
}

bool Snapshot(HWND hwnd, Button& copy) { return Buttons().Read(hwnd, copy); }

// Applies the change; repaints when the look changed.
template <typename Change>
void Update(HWND hwnd, Change change) {
    const bool repaint = Buttons().Change(hwnd, false, [&](Button& button) {
        const Button before = button;
        change(button);
        // tracking and spaceDown are left out because they do not alter the look.
        return before.check != button.check || before.pushed != button.pushed || before.focus != button.focus;
    });
    if (repaint) InvalidateRect(hwnd, nullptr, 1);
}

// The type is a number within the masked bits, not a set of flags, so callers compare it with ==
// instead of testing bits.
DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckBox(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Types without automatic behaviour keep their check here; it is then up to the parent to set it
// with BM_SETCHECK.
void Click(HWND hwnd) {
    const DWORD type = TypeOf(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        // An indeterminate box, which BM_SETCHECK can produce, becomes unchecked by a click.
        Update(hwnd, [](Button& b) { b.check = b.check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED; });
    } else if (type == BS_AUTO3STATE) {
        // Cycles through unchecked (0), checked (1) and indeterminate (2), then back to 0.
        Update(hwnd, [](Button& b) { b.check = (b.check + 1) % 3; });
    } else if (type == BS_AUTORADIOBUTTON) {
        Update(hwnd, [](Button& b) { b.check = BST_CHECKED; });
        if (HWND parent = GetParent(hwnd)) {
            // The automatic radio buttons among the parent's children form one group: checking one
            // clears the others, and Update repaints just those that were set.
            for (HWND sibling = GetWindow(parent, GW_CHILD); sibling != nullptr;
                 sibling = GetWindow(sibling, GW_HWNDNEXT)) {
                if (sibling == hwnd || TypeOf(sibling) != BS_AUTORADIOBUTTON) continue;
                Update(sibling, [](Button& b) { b.check = BST_UNCHECKED; });
            }
        }
    }
    // Sent last, so a parent that asks for BM_GETCHECK in its handler gets the new state. The
    // handler may also destroy the window, and neither this function nor its callers use it
    // afterwards.
    NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The coordinates are signed: while the mouse is captured, a cursor left of or above the
    // button gives negative values.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void PaintMark(HDC dc, const RECT& box, DWORD type, WPARAM check, bool enabled) {
    if (IsRadio(type)) {
        // Without a pen the ellipses are plain discs. They are painted from the outside in, each
        // covering the middle of the one before.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        // Starts one pixel further right and down but ends at the same edges, which leaves a
        // shadow crescent at the upper left and a highlight at the lower right.
        Ellipse(dc, box.left + 1, box.top + 1, box.right, box.bottom);
        SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
        Ellipse(dc, box.left + 2, box.top + 2, box.right - 1, box.bottom - 1);
        if (check != BST_UNCHECKED) {
            SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
        }
        // The caller goes on drawing with this device context, so its own brush and pen are put
        // back.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        return;
    }
    look::SunkenEdge(dc, box);
    look::Fill(dc, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
               enabled && check != BST_INDETERMINATE ? COLOR_WINDOW : COLOR_BTNFACE);
    if (check == BST_UNCHECKED) return;
    // A seven-pixel tick, three rows thick.
    const int colour = check == BST_INDETERMINATE || !enabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
    const int x = box.left + 3;
    const int y = box.top + 5;
    for (int i = 0; i < 7; ++i) {
        // The columns start at y, y + 1, y + 2, y + 3, y + 2, y + 1 and y: down for the short
        // stroke, up for the long one. In a 13-pixel box the lowest pixel is in row 10, just
        // inside the sunken edge.
        const int top = i < 3 ? y + i : y + 4 - i + 2;
        look::Fill(dc, RECT{x + i, top, x + i + 1, top + 3}, colour);
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    // Past this point every path must reach EndPaint, which is why missing state skips the drawing
    // rather than returning.
    if (dc == nullptr) return;
    Button button;
    if (Snapshot(hwnd, button)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        const DWORD type = TypeOf(hwnd);
        const bool enabled = IsWindowEnabled(hwnd) != 0;
        const std::string text = ControlText(hwnd);
        if (type == BS_OWNERDRAW) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_BUTTON;
            item.CtlID = ControlId(hwnd);
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState =
                (button.pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (button.focus ? ODS_FOCUS : 0);
            item.hwndItem = hwnd;
            item.hDC = dc;
            item.rcItem = client;
            // The control draws nothing itself for this type, so the parent has to fill rcItem.
            // SendMessage returns after the parent has handled the message, so the local item and
            // the device context remain valid meanwhile.
            if (HWND parent = GetParent(hwnd))
                SendMessage(parent, WM_DRAWITEM, ControlId(hwnd), reinterpret_cast<LPARAM>(&item));
        } else if (IsCheckBox(type) || IsRadio(type)) {
            look::Fill(dc, client, COLOR_BTNFACE);
            // Centres the 13-pixel box vertically: a client height of 21 puts it at row 4. The
            // label begins at 17, leaving a gap of 4.
            const int top = (client.top + client.bottom - 13) / 2;
            PaintMark(dc, RECT{client.left, top, client.left + 13, top + 13}, type, button.check, enabled);
            look::Label(dc, text, RECT{client.left + 17, client.top, client.right, client.bottom}, false, enabled);
        } else {
            look::Fill(dc, client, COLOR_BTNFACE);
            if (button.pushed) {
                FrameRect(dc, &client, GetSysColorBrush(COLOR_3DDKSHADOW));
                const RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
                FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNSHADOW));
            } else {
                look::RaisedEdge(dc, client);
            }
            RECT area = client;
            // Moves the caption one pixel right and down so that it appears to sink with the
            // button.
            if (button.pushed) area = RECT{area.left + 1, area.top + 1, area.right + 1, area.bottom + 1};
            look::Label(dc, text, area, true, enabled);
        }
    }
    EndPaint(hwnd, &paint);
}

}  // namespace

namespace internal {

LRESULT ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            // Breaks instead of returning, so DefWindowProc still handles the message and its
            // result decides whether creation goes on.
            Buttons().Add(hwnd);
            break;
        case WM_NCDESTROY:
            Buttons().Remove(hwnd);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            Update(hwnd, [](Button& b) {
                b.tracking = true;
                b.pushed = true;
            });
            // Keeps mouse moves and the release coming here while the cursor is outside, which the
            // tracking logic depends on.
            SetCapture(hwnd);
            return 0;
        case WM_MOUSEMOVE: {
            const bool inside = Inside(hwnd, lParam);
            Update(hwnd, [&](Button& b) {
                if (b.tracking) b.pushed = inside;
            });
            return 0;
        }
        case WM_LBUTTONUP: {
            Button button;
            if (!Snapshot(hwnd, button) || !button.tracking) return 0;
            // Cleared before the capture is released, so a WM_CAPTURECHANGED that follows finds
            // nothing left to undo.
            Update(hwnd, [](Button& b) {
                b.tracking = false;
                b.pushed = false;
            });
            if (GetCapture() == hwnd) ReleaseCapture();
            // Releasing outside the button cancels the click.
            if (Inside(hwnd, lParam)) Click(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Capture passing to this same window, as when SetCapture is repeated, must not end
            // the press that has just begun.
            if (reinterpret_cast<HWND>(lParam) != hwnd)
                Update(hwnd, [](Button& b) {
                    b.tracking = false;
                    b.pushed = false;
                });
            return 0;
        case WM_KEYDOWN:
            // A held key repeats this message; the repeats set the same flags, so they cause
            // neither a repaint nor a click. The click waits for WM_KEYUP.
            if (wParam == VK_SPACE && IsWindowEnabled(hwnd))
                Update(hwnd, [](Button& b) {
                    b.spaceDown = true;
                    b.pushed = true;
                });
            return 0;
        case WM_KEYUP: {
            Button button;
            if (wParam != VK_SPACE || !Snapshot(hwnd, button) || !button.spaceDown) return 0;
            Update(hwnd, [](Button& b) {
                b.spaceDown = false;
                b.pushed = false;
            });
            Click(hwnd);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const bool focus = message == WM_SETFOCUS;
            Update(hwnd, [&](Button& b) {
                b.focus = focus;
                if (!focus) b.spaceDown = false;
            });
            return 0;
        }
        case BM_CLICK:
            // Goes straight to Click without the pushed look, the focus or the capture.
            if (IsWindowEnabled(hwnd)) Click(hwnd);
            return 0;
        case BM_GETCHECK: {
            Button button;
            const DWORD type = TypeOf(hwnd);
            // Push buttons and owner-drawn ones have no check to report and answer unchecked.
            if (!Snapshot(hwnd, button) || !(IsCheckBox(type) || IsRadio(type))) return BST_UNCHECKED;
            return static_cast<LRESULT>(button.check);
        }
        case BM_SETCHECK: {
            const DWORD type = TypeOf(hwnd);
            if (!(IsCheckBox(type) || IsRadio(type))) return 0;
            // A radio button is set or clear; a check box also keeps the indeterminate state.
            WPARAM check = wParam > BST_INDETERMINATE ? BST_CHECKED : wParam;
            // A value of 2 thus checks a radio button but leaves a check box indeterminate. Only
            // this button is set: its siblings keep their check, and the parent gets no
            // BN_CLICKED.
            if (IsRadio(type) && check != BST_UNCHECKED) check = BST_CHECKED;
            Update(hwnd, [&](Button& b) { b.check = check; });
            return 0;
        }
        case BM_GETSTATE: {
            Button button;
            if (!Snapshot(hwnd, button)) return 0;
            // The check takes the values 0 to 2 and the flags use higher bits, so they can be
            // combined: checked with the focus gives 1 | 8 = 9.
            return static_cast<LRESULT>(button.check) | (button.pushed ? BST_PUSHED : 0) |
                   (button.focus ? BST_FOCUS : 0);
        }
        case WM_ENABLE:
            // Disabling drops a press under way, so the later release does not click.
            if (wParam == 0)
                Update(hwnd, [](Button& b) {
                    b.tracking = false;
                    b.spaceDown = false;
                    b.pushed = false;
                });
            // Needed in both directions, since Paint draws enabled and disabled buttons
            // differently while Update compares only the stored state.
            InvalidateRect(hwnd, nullptr, 1);
            return 0;
        case WM_SETTEXT: {
            // The new text has to be stored before the repaint, which reads it back through
            // ControlText.
            const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, 1);
            return result;
        }
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace internal

}  // namespace orv::platform::win
