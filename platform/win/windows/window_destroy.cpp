#include <mutex>
#include <vector>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement_internal.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation_internal.h"
#include "platform/win/windows/window_destroy_internal.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace {

std::vector<HWND> ChildrenOf(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<HWND> children;
    if (Window* window = internal::FindWindowRecord(state, hwnd))
        for (Window* child : window->children) children.push_back(child->handle);
    return children;
}

// Marks the windows as being destroyed, so that a DestroyWindow of one of them from inside the
// destruction does nothing.
std::vector<HWND> MarkDestroying(const std::vector<HWND>& handles) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<HWND> marked;
    for (HWND hwnd : handles) {
        Window* window = internal::FindWindowRecord(state, hwnd);
        if (window != nullptr && !window->destroying) {
            window->destroying = true;
            marked.push_back(hwnd);
        }
    }
    return marked;
}

// WM_DESTROY to the window, then to each of its descendants, parents before children. A child of
// another thread gets its message on its own thread.
void SendDestroyDownwards(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : MarkDestroying(ChildrenOf(hwnd))) SendDestroyDownwards(child);
}

}  // namespace

namespace internal {

void FinishDestruction(HWND hwnd) {
    for (HWND child : ChildrenOf(hwnd)) FinishDestruction(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowRecord(state, hwnd);
    if (window == nullptr) return;
    // Children made while the window was being destroyed go with it, without messages.
    while (!window->children.empty()) {
        Window* child = window->children.back();
        while (!child->children.empty()) child = child->children.back();
        FreeWindowRecord(state, child);
    }
    FreeWindowRecord(state, window);
}

}  // namespace internal

BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<internal::ThreadQueue> me = internal::CurrentThreadQueue();
    bool visible = false;
    std::vector<HWND> owned;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        if (window == state.desktop || window->queue != me) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        if (window->destroying) return 1;
        window->destroying = true;
        visible = (window->style & WS_VISIBLE) != 0;
        for (Window* other : state.desktop->children)
            if (other->owner == window && other->queue == me) owned.push_back(other->handle);
    }
    if (visible)
        internal::SetWindowPosOnOwnerThread(hwnd, nullptr, 0, 0, 0, 0,
                                            SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    internal::ActivateOtherWindow(hwnd);
    internal::MoveFocusOutOf(hwnd);
    // Owned windows of other threads cannot be destroyed from this thread; they only lose their owner.
    for (HWND ownedWindow : owned) DestroyWindow(ownedWindow);
    SendDestroyDownwards(hwnd);
    internal::FinishDestruction(hwnd);
    return 1;
}

}  // namespace orv::platform::win
