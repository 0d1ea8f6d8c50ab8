/*
 * Hands a callable to the thread that owns a window. It runs directly when the caller is that
 * thread or the window has no queue; otherwise it joins the owner's sent list and the owner is
 * woken.
 */
#include "platform/win/messages/window_thread_work.h"

#include <memory>
#include <mutex>
#include <utility>

#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;

BOOL HandToWindowThread(HWND hwnd, std::function<void()> work) {
    std::shared_ptr<internal::ThreadQueue> me = internal::CurrentThreadQueue();
    State& state = TheState();
    std::unique_lock<std::mutex> lock(state.mutex);
    internal::Window* window = internal::FindWindowRecord(state, hwnd);
    if (window == nullptr || (window->queue && !window->queue->alive)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::shared_ptr<internal::ThreadQueue> owner = window->queue;
    if (!owner || owner == me) {
        // The mutex is not recursive, so it is released first; the callable may then take it
        // itself.
        lock.unlock();
        work();
        return 1;
    }
    auto item = std::make_shared<internal::SentItem>();
    item->work = [work = std::move(work)] {
        work();
        return LRESULT{0};
    };
    // Queued under the mutex; nothing here waits for the item's result.
    owner->sent.push_back(std::move(item));
    owner->wake.notify_all();
    return 1;
}

}  // namespace orv::platform::win
