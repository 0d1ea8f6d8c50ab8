#include "platform/win/messages/def_window_proc.h"

#include <mutex>

#include "platform/win/input/input_messages.h"
#include "platform/win/internal/default_icons.h"
#include "platform/win/internal/default_painting.h"
#include "platform/win/internal/default_text.h"
#include "platform/win/internal/hit_test.h"
#include "platform/win/internal/window_notices.h"
#include "platform/win/internal/window_state.h"
#include "platform/win/internal/window_tree.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/painting.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_icons.h"
#include "platform/win/windows/window_styles.h"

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
        CallWindowProcedure(hwnd, WM_SIZE, sizeType,
                            MAKELPARAM(static_cast<unsigned>(client.right - client.left),
                                       static_cast<unsigned>(client.bottom - client.top)));
    if (move)
        CallWindowProcedure(hwnd, WM_MOVE, 0,
                            MAKELPARAM(static_cast<unsigned>(client.left), static_cast<unsigned>(client.top)));
}

}  // namespace internal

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
        case WM_GETTEXTLENGTH: return internal::DefaultTextMessage(hwnd, message, wParam, lParam);
        case WM_SETICON: {
            const LRESULT result = internal::DefaultIconMessage(hwnd, message, wParam, lParam);
            internal::RepaintCaption(hwnd, std::nullopt);
            return result;
        }
        case WM_GETICON: return internal::DefaultIconMessage(hwnd, message, wParam, lParam);
        case WM_NCACTIVATE: internal::RepaintCaption(hwnd, wParam != 0); return 1;
        case WM_PAINT:
        case WM_ERASEBKGND:
        case WM_NCPAINT: return internal::DefaultPaintMessage(hwnd, message, wParam, lParam);
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hwnd);
            return 0;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_NCHITTEST: return internal::DefaultHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            internal::SendSizeAndMove(hwnd, !(pos->flags & SWP_NOSIZE), !(pos->flags & SWP_NOMOVE));
            return 0;
        }
        default: return 0;
    }
}

}  // namespace orv::platform::win
