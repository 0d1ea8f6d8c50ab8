#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_class_internal.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"
#include "platform/win/system/system_metrics_internal.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win::internal {
namespace {

// Window handles are numbers counted up from here and never reused, so a stale handle can never
// name a later window. They stay clear of the special values -2 to 1 and of small integers.
constexpr std::uintptr_t kFirstHandle = 0x10000;
constexpr std::uintptr_t kHandleStep = 2;

void CreateDesktop(State& state) {
    Window* desktop = NewWindowRecord(state);
    desktop->windowClass = FindSystemClass(state, kDesktopClassAtom);
    desktop->windowClass->windowCount++;
    desktop->procedure = desktop->windowClass->procedure;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    desktop->rect = ScreenArea();
    desktop->sizeMovePending = false;
    state.desktop = desktop;
}

// A change of the engine clock may make a timer due: every waiting message loop looks again.
void WakeAllQueues() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (ThreadQueue* queue : state.queues) queue->wake.notify_all();
}

void CompleteSentItem(SentItem& item, LRESULT result) {
    item.result = result;
    item.done = true;
    if (item.sender) item.sender->wake.notify_all();  // no sender: nobody waits for it
}

void FreeTreeQuietly(State& state, HWND hwnd) {
    Window* window = FindWindowRecord(state, hwnd);
    if (window == nullptr) return;
    std::vector<HWND> children;
    for (Window* child : window->children) children.push_back(child->handle);
    for (HWND child : children) FreeTreeQuietly(state, child);
    FreeWindowRecord(state, window);
}

// Ends the thread's part in the window system. Its windows (with their descendants) are removed
// without messages, since the thread that would handle them is gone.
void EndThread(const std::shared_ptr<ThreadQueue>& queue) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<HWND> windows;
    for (const auto& [handle, window] : state.windows)
        if (window->queue == queue) windows.push_back(handle);
    std::sort(windows.begin(), windows.end());
    for (HWND hwnd : windows) FreeTreeQuietly(state, hwnd);
    queue->alive = false;
    queue->posted.clear();
    queue->timers.clear();
    queue->quitPosted = false;
    for (const std::shared_ptr<SentItem>& item : queue->sent) CompleteSentItem(*item, 0);
    queue->sent.clear();
    std::erase(state.queues, queue.get());
}

thread_local bool t_bindingEnded = false;  // trivially destructible, so readable after t_binding is gone

struct ThreadBinding {
    std::shared_ptr<ThreadQueue> queue;
    ~ThreadBinding() {
        t_bindingEnded = true;
        if (queue) EndThread(queue);
    }
};

thread_local ThreadBinding t_binding;

}  // namespace

State& TheState() {
    static State* const state = [] {
        auto* made = new State;
        AddSystemClasses(*made);
        CreateDesktop(*made);
        platform::clock::AddClockChangeListener(&WakeAllQueues);
        return made;
    }();
    return *state;
}

std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
    if (t_bindingEnded) {
        // Called from a destructor after the thread's window-system part ended: a queue of its own
        // that nothing can reach.
        auto orphan = std::make_shared<ThreadQueue>();
        orphan->threadId = GetCurrentThreadId();
        orphan->alive = false;
        return orphan;
    }
    if (!t_binding.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = GetCurrentThreadId();
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.queues.push_back(queue.get());
        t_binding.queue = queue;
    }
    return t_binding.queue;
}

Window* FindWindowRecord(State& state, HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    auto found = state.windows.find(hwnd);
    return found == state.windows.end() ? nullptr : found->second.get();
}

Window* FindWindowOrFail(State& state, HWND hwnd) {
    Window* window = FindWindowRecord(state, hwnd);
    if (window == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

Window* NewWindowRecord(State& state) {
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(kFirstHandle + kHandleStep * state.nextHandleSerial++);
    Window* made = window.get();
    state.windows.emplace(made->handle, std::move(window));
    return made;
}

void FreeWindowRecord(State& state, Window* window) {
    const HWND hwnd = window->handle;
    if (window->queue) {
        std::erase_if(window->queue->timers, [hwnd](const Timer& timer) { return timer.hwnd == hwnd; });
        std::erase_if(window->queue->posted, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
    }
    UnlinkWindow(*window);
    for (auto& [handle, other] : state.windows)
        if (other->owner == window) other->owner = nullptr;
    window->windowClass->windowCount--;
    if (window->windowRegion != nullptr) state.regions.erase(window->windowRegion);
    if (state.active == hwnd) state.active = nullptr;
    if (state.focus == hwnd) state.focus = nullptr;
    state.windows.erase(hwnd);
}

const char* InternText(State& state, const char* text) { return state.texts.emplace(text).first->c_str(); }

LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = FindWindowRecord(state, hwnd);
        if (window == nullptr) return 0;
        procedure = window->procedure;
    }
    return procedure(hwnd, message, wParam, lParam);
}

LRESULT RunOnOwnerThread(HWND hwnd, const std::function<LRESULT()>& work) {
    std::shared_ptr<ThreadQueue> me = CurrentThreadQueue();
    State& state = TheState();
    std::unique_lock<std::mutex> lock(state.mutex);
    Window* window = FindWindowRecord(state, hwnd);
    if (window == nullptr || (window->queue && !window->queue->alive)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::shared_ptr<ThreadQueue> owner = window->queue;
    if (!owner || owner == me) {
        lock.unlock();
        return work();
    }
    auto item = std::make_shared<SentItem>();
    item->work = work;
    item->sender = me;
    owner->sent.push_back(item);
    owner->wake.notify_all();
    while (!item->done) {
        if (!me->sent.empty())
            RunSentItems(lock, *me);
        else
            me->wake.wait(lock);
    }
    return item->result;
}

void RunSentItems(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
    while (!queue.sent.empty()) {
        std::shared_ptr<SentItem> item = queue.sent.front();
        queue.sent.pop_front();
        lock.unlock();
        LRESULT result = 0;
        try {
            result = item->work();
        } catch (...) {
            // The sender must not wait for ever when the work ends by an exception (the end of the
            // program, for one); the exception goes on on this thread.
            lock.lock();
            CompleteSentItem(*item, 0);
            throw;
        }
        lock.lock();
        CompleteSentItem(*item, result);
    }
}

}  // namespace orv::platform::win::internal
