/*
 * Answers messages that a window procedure passes on, and turns a position change into WM_SIZE and
 * WM_MOVE. DefWindowProc reads the flags of WM_WINDOWPOSCHANGED and hands them to SendSizeAndMove,
 * which copies the geometry under the state lock and then calls the window's own procedure.
 */
#include "platform/win/def_window_proc.h"

#include <mutex>

#include "platform/win/internal/window_notices.h"
#include "platform/win/internal/window_state.h"
#include "platform/win/internal/window_tree.h"
#include "platform/win/window.h"
#include "platform/win/window_messages.h"
#include "platform/win/window_styles.h"

namespace orv::platform::win {

namespace internal {

void SendSizeAndMove(HWND hwnd, bool size, bool move) {
    RECT client{};
    POINT origin{};
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = FindWindowRecord(state, hwnd);
        if (window == nullptr || window->parent == nullptr) return;
        // A pending flag sends both messages whatever the caller asked; it is cleared before the
        // calls, so a handler that gets here again does not repeat them.
        if (window->sizeMovePending) size = move = true;
        window->sizeMovePending = false;
        client = ClientRectOf(*window);
        // The client origin in the parent's client coordinates; without non-client areas that is
        // the window's own position there.
        origin = POINT{window->rect.left + client.left, window->rect.top + client.top};
    }
    // The lock has ended with the block above: the procedure may call window functions that take
    // the same mutex, which is not recursive.
    if (size)
        CallWindowProcedure(hwnd, WM_SIZE, SIZE_RESTORED,
                            MAKELPARAM(static_cast<unsigned>(client.right), static_cast<unsigned>(client.bottom)));
    if (move)
        CallWindowProcedure(hwnd, WM_MOVE, 0,
                            MAKELPARAM(static_cast<unsigned>(origin.x), static_cast<unsigned>(origin.y)));
}

}  // namespace internal

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: return 1;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            internal::SendSizeAndMove(hwnd, !(pos->flags & SWP_NOSIZE), !(pos->flags & SWP_NOMOVE));
            return 0;
        }
        default: return 0;
    }
}

}  // namespace orv::platform::win
