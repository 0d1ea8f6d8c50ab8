#include "host/binding/command_lock.h"

#include <condition_variable>
#include <mutex>
#include <type_traits>

namespace orv::host {
namespace {

// A thread waiting for the lock, in the queue of waiters; it lives on the waiting thread's stack.
struct Waiter {
    std::condition_variable handedOver;
    bool owner = false;  // set by the releasing thread when the lock is handed to this waiter
    Waiter* next = nullptr;
};

// The lock hands itself over in arrival order: a thread that releases its last level while others
// wait gives the lock to the longest-waiting one. A plain mutex let a thread that runs command after
// command (the main thread looping on Pause, which sleeps inside the lock) take it back before any
// waiter woke, so program threads calling commands made almost no progress.
//
// Constant-initialised: the lock exists before the first start-up step and needs no creation. It is
// never destroyed either: a thread stopped in a fatal report keeps its levels while the process
// ends.
constinit std::mutex g_guard;  // guards the fields below
constinit bool g_held = false;
constinit Waiter* g_first = nullptr;
constinit Waiter* g_last = nullptr;
static_assert(std::is_trivially_destructible_v<std::mutex>);
thread_local std::int32_t t_depth = 0;

void Unqueue(Waiter* waiter) {
    Waiter* before = nullptr;
    for (Waiter* w = g_first; w; before = w, w = w->next) {
        if (w != waiter) continue;
        (before ? before->next : g_first) = w->next;
        if (g_last == w) g_last = before;
        return;
    }
}

// Takes the first level: at once when the lock is free and no one waits; otherwise queues and
// waits until it is handed over, for at most `limit` when one is given.
template <typename Wait>
bool TakeFirstLevel(bool mayWait, Wait wait) {
    std::unique_lock<std::mutex> guard(g_guard);
    if (!g_held && !g_first) {
        g_held = true;
        t_depth = 1;
        return true;
    }
    if (!mayWait) return false;
    Waiter self;
    (g_last ? g_last->next : g_first) = &self;
    g_last = &self;
    if (!wait(guard, self)) {
        Unqueue(&self);
        return false;
    }
    t_depth = 1;
    return true;
}

}  // namespace

// The first start-up step. The lock above is ready before any code runs, so there is nothing
// left to create here.
void InitCommandLock() {}

void EnterCommandLock() {
    if (t_depth > 0) {
        ++t_depth;
        return;
    }
    TakeFirstLevel(true, [](std::unique_lock<std::mutex>& guard, Waiter& self) {
        self.handedOver.wait(guard, [&self] { return self.owner; });
        return true;
    });
}

bool TryEnterCommandLock() {
    if (t_depth > 0) {
        ++t_depth;
        return true;
    }
    return TakeFirstLevel(false, [](std::unique_lock<std::mutex>&, Waiter&) { return false; });
}

bool TryEnterCommandLockFor(std::chrono::milliseconds limit) {
    if (t_depth > 0) {
        ++t_depth;
        return true;
    }
    return TakeFirstLevel(true, [limit](std::unique_lock<std::mutex>& guard, Waiter& self) {
        return self.handedOver.wait_for(guard, limit, [&self] { return self.owner; });
    });
}

void LeaveCommandLock() {
    if (t_depth <= 0) return;
    if (--t_depth > 0) return;
    std::lock_guard<std::mutex> guard(g_guard);
    Waiter* next = g_first;
    if (!next) {
        g_held = false;
        return;
    }
    g_first = next->next;
    if (!g_first) g_last = nullptr;
    next->owner = true;  // the lock stays held: it passes straight to the waiter
    next->handedOver.notify_one();
}

std::int32_t LeaveCommandLockCompletely() {
    const std::int32_t levels = t_depth;
    if (levels > 0) {
        t_depth = 1;
        LeaveCommandLock();
    }
    return levels;
}

std::int32_t CommandLockDepth() { return t_depth; }

}  // namespace orv::host
