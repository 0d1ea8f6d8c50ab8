#include "platform/win/messages/def_window_proc.h"

#include <mutex>

#include "platform/win/classes/class_data.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/controls/scroll_bar_internal.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/hit_test_internal.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/input/mouse_size_move_internal.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/menus/menu_tracking_internal.h"
#include "platform/win/messages/def_window_proc_internal.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/default_painting_internal.h"
#include "platform/win/painting/invalidation_internal.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_icons.h"
#include "platform/win/windows/window_icons_internal.h"
#include "platform/win/windows/window_relations.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_text_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

namespace internal {

void SendSizeAndMove(HWND hwnd, bool size, bool move) {
    RECT client{};
    WPARAM sizeType = SIZE_RESTORED;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = FindWindowRecord(state, hwnd);
        if (window == nullptr || window->parent == nullptr) return;
        if (window->sizeMovePending) size = move = true;
        if (window->clientResized) size = true;
        if (window->clientMoved) move = true;
        window->sizeMovePending = window->clientResized = window->clientMoved = false;
        client = ClientRectInParent(*window);
        if (window->style & WS_MINIMIZE)
            sizeType = SIZE_MINIMIZED;
        else if (window->style & WS_MAXIMIZE)
            sizeType = SIZE_MAXIMIZED;
    }
    if (size)
        CallWindowProcedure(
            hwnd, WM_SIZE, sizeType,
            MAKELPARAM(static_cast<unsigned>(RectWidth(client)), static_cast<unsigned>(RectHeight(client))));
    if (move)
        CallWindowProcedure(hwnd, WM_MOVE, 0,
                            MAKELPARAM(static_cast<unsigned>(client.left), static_cast<unsigned>(client.top)));
}

}  // namespace internal

namespace {

// The parent of a child window, which answers the child's cursor and activation questions first.
HWND ParentOfChild(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr; }

// WM_SETCURSOR: the parent's say first; then, for the window the cursor is in, its class cursor in
// the client area (none: the window keeps what it set itself), the sizing arrows on a sizing edge,
// nothing where it is an error and the arrow elsewhere in the frame.
LRESULT DefaultSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = ParentOfChild(hwnd))
        if (SendMessage(parent, WM_SETCURSOR, wParam, lParam) != 0) return 1;
    if (reinterpret_cast<HWND>(wParam) != hwnd) return 0;
    const char* shape = IDC_ARROW;
    switch (static_cast<short>(LOWORD(static_cast<WPARAM>(lParam)))) {
        case HTCLIENT: {
            const auto own = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
            if (own == nullptr) return 0;
            SetCursor(own);
            return 1;
        }
        case HTERROR:
        case HTNOWHERE:
            return 0;
        case HTLEFT:
        case HTRIGHT:
            shape = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = IDC_SIZENESW;
            break;
        default:
            break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return 1;
}

// WM_MOUSEACTIVATE: a child's parent may answer (nonzero); otherwise the press activates.
LRESULT DefaultMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = ParentOfChild(hwnd))
        if (LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
    return MA_ACTIVATE;
}

// The menu key (Alt or F10) pressed on this thread with no other key since; 0 for none.
thread_local WPARAM t_menuKeyAlone = 0;

// Asks the top-level window that holds the window to open its menu bar from the keyboard
// (WM_SYSCOMMAND, SC_KEYMENU): 0 selects the bar, a character opens the entry of that mnemonic.
// A window without a menu bar is not asked.
void AskForKeyboardMenu(HWND hwnd, LPARAM character) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (top != nullptr && GetMenu(top) != nullptr) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, character);
}

// The system keys: Alt or F10 released with no other key pressed since selects the menu bar; a
// character typed with Alt held opens the bar's entry whose mnemonic it is.
void SystemKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool repeat = (HIWORD(static_cast<std::uintptr_t>(lParam)) & KF_REPEAT) != 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (!repeat)
                t_menuKeyAlone = message == WM_SYSKEYDOWN && (wParam == VK_MENU || wParam == VK_F10) ? wParam : 0;
            break;
        case WM_SYSKEYUP: {
            const bool alone = t_menuKeyAlone != 0 && wParam == t_menuKeyAlone;
            t_menuKeyAlone = 0;
            if (alone) AskForKeyboardMenu(hwnd, 0);
            break;
        }
        case WM_SYSCHAR:
            t_menuKeyAlone = 0;
            if ((HIWORD(static_cast<std::uintptr_t>(lParam)) & KF_ALTDOWN) && wParam >= 0x20)
                AskForKeyboardMenu(hwnd, static_cast<LPARAM>(wParam));
            break;
        default:
            break;
    }
}

// WM_SYSCOMMAND: closing, minimising, maximising and restoring; moving and sizing with the mouse
// and following the menu bar from the keyboard while a person drives the windows.
void SystemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_MOVE:
        case SC_SIZE:
            if (GetDisplayPorts().interactive()) internal::RunMouseSizeMove(hwnd, wParam, lParam);
            break;
        case SC_KEYMENU:
            if (GetDisplayPorts().interactive()) internal::FollowMenuBarKeys(hwnd, static_cast<unsigned>(lParam));
            break;
        default:
            break;
    }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (create != nullptr && create->lpszName != nullptr && !IS_INTATOM(create->lpszName))
                internal::StoreWindowText(hwnd, create->lpszName);
            return 1;
        }
        case WM_SETTEXT: {
            const LRESULT result = internal::DefaultTextMessage(hwnd, message, wParam, lParam);
            internal::RepaintCaption(hwnd, std::nullopt);
            return result;
        }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            return internal::DefaultTextMessage(hwnd, message, wParam, lParam);
        case WM_SETICON: {
            const LRESULT result = internal::DefaultIconMessage(hwnd, message, wParam, lParam);
            internal::RepaintCaption(hwnd, std::nullopt);
            return result;
        }
        case WM_GETICON:
            return internal::DefaultIconMessage(hwnd, message, wParam, lParam);
        case WM_SETREDRAW:
            return internal::SetRedrawFlag(hwnd, wParam != 0);
        case WM_NCACTIVATE:
            internal::RepaintCaption(hwnd, wParam != 0);
            return 1;
        case WM_PAINT:
        case WM_ERASEBKGND:
        case WM_NCPAINT:
            return internal::DefaultPaintMessage(hwnd, message, wParam, lParam);
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hwnd);
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SETCURSOR:
            return DefaultSetCursor(hwnd, wParam, lParam);
        case WM_MOUSEACTIVATE:
            return DefaultMouseActivate(hwnd, wParam, lParam);
        case WM_NCHITTEST:
            return internal::DefaultHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            internal::TrackStandardScrollBar(hwnd, message, lParam);
            return 0;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (wParam == HTVSCROLL || wParam == HTHSCROLL)
                internal::PressStandardScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                                                 POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            else if (wParam == HTMENU && GetDisplayPorts().interactive())  // a second press soon after too
                internal::PressMenuBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            else if (message == WM_NCLBUTTONDOWN && GetDisplayPorts().interactive())
                internal::PressFrame(hwnd, wParam, lParam);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            SystemKey(hwnd, message, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            SystemCommand(hwnd, wParam, lParam);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            internal::SendSizeAndMove(hwnd, !(pos->flags & SWP_NOSIZE), !(pos->flags & SWP_NOMOVE));
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace orv::platform::win
