/*
 * Starts worker threads, keeps them in a list guarded by a program lock, and ends them
 * cooperatively. CreateProgramThread lists the object, starts the worker and then sets a flag that
 * the worker waits for before it calls its function. A kill request on another thread only sets a
 * bit; the thread obeys it at its own kill check, where its object is unlisted and deleted and a
 * ProgramEndJump unwinds to RunProgramThread. InitThreads has to run before any thread can be
 * made, and StopProgramThreads before ReleaseThreadServices.
 */
#include "host/threads/program_threads.h"

#include <chrono>
#include <new>
#include <thread>

#include "base/millisecs.h"
#include "host/app/lifecycle/program_end.h"
#include "host/app/state/host_state.h"
#include "host/binding/command_lock.h"
#include "host/faults/debug_error.h"
#include "host/faults/fault_handlers.h"
#include "host/threads/program_locks.h"
#include "platform/mfc/worker_thread.h"

namespace orv::host {
namespace {

constexpr char kThreadSafetyMessage[] =
    "Your program (or plugin) requested a new thread and you have not enabled thread-safety. Please enable "
    "thread-safety and run again.\n\nThe program will now close.";

IntrusiveList<ThreadObject> g_threads;
std::atomic<LockObject*> g_threadListLock{nullptr};
std::atomic<double> g_mainLastYield{0.0};
std::atomic<bool> g_mainSuspended{false};
std::atomic<bool> g_shuttingDown{false};
std::atomic<bool> g_threadSafe{false};
std::atomic<bool> g_internalAllowed{false};
std::recursive_mutex* g_sceneDrawLock = nullptr;
thread_local ThreadObject* t_current = nullptr;

// Waits for as long as no list lock exists, so it returns only once InitThreads has stored one.
LockObject* CaptureThreadList() {
    LockObject* lock;
    while (!(lock = g_threadListLock.load())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CaptureLockObject(lock);
    return lock;
}

// Ends the thread's life as a program thread, on the thread itself: its kill callback, then,
// under ThreadListLock, out of the list with every lock it holds released, and every level of the
// command lock given back.
void EndProgramThread(ThreadObject* thread) {
    // The callback runs before the list lock is taken and while the thread is still listed, so
    // GetCurrentThreadObject still finds the object inside it.
    if (ThreadKillCallback callback = thread->killCallback.load()) {
        if (TryEnterCallback()) {
            callback(thread->Handle());
            LeaveCallback();
        }
    }
    LockObject* listLock = CaptureThreadList();
    thread->header.Release();
    UnlinkListNode(g_threads, &thread->node, false);
    thread->listed.store(false);
    // The list lock is itself in heldLocks, because this thread has just captured it, and must be
    // skipped here. The search restarts at the head after each release, since a release can unlink
    // or destroy the lock; a lock captured twice takes two rounds.
    for (;;) {
        LockObject* held = nullptr;
        for (auto* node = thread->heldLocks.first; node && !held; node = node->next)
            if (node->owner != listLock) held = node->owner;
        if (!held) break;
        ReleaseLockObject(held);
    }
    // Comes before the delete, because the release unlinks the lock from this object's heldLocks.
    ReleaseLockObject(listLock);
    t_current = nullptr;
    delete thread;
    LeaveCommandLockCompletely();
}

// The top frame of every thread the engine starts (program threads, the freeze-relief watchdog and
// subsystems' own threads all come through CreateProgramThread).
unsigned RunProgramThread(void* param) {
    // A fault on this thread, a stack overflow included, then still gets its report. Without a
    // stack (no memory for it) the thread runs all the same.
    InstallThreadAlternateStack();
    auto* thread = static_cast<ThreadObject*>(param);
    // Holds the function back until the creator has stored the worker pointer in the object.
    thread->released.wait(false);
    t_current = thread;
    thread->lastYield.store(GetMillisecs());
    try {
        thread->function(thread->Handle(), thread->userData);
        // A thread taken off the list by UnlistThreadObject skips the kill callback and the
        // release of locks; only its object is freed.
        if (thread->listed.load()) {
            EndProgramThread(thread);
        } else {
            t_current = nullptr;
            delete thread;
        }
    } catch (const ProgramEndJump&) {
        // The thread was ended from inside its function; its object is gone already.
    }
    t_current = nullptr;
    return 0;
}

}  // namespace

void InitThreads() {
    g_mainLastYield.store(GetMillisecs());
    g_shuttingDown.store(false);
    if (!g_threadListLock.load()) g_threadListLock.store(CreateLockObject());
    if (!g_sceneDrawLock) g_sceneDrawLock = new std::recursive_mutex;
}

void SetThreadSafeBinding(bool threadSafe) { g_threadSafe.store(threadSafe); }
void SetInternalThreadAllowed(bool allowed) { g_internalAllowed.store(allowed); }

ThreadObject* CreateProgramThread(ProgramThreadFunction function, std::int32_t userData) {
    if (!g_internalAllowed.load() && !g_threadSafe.load()) {
        ShowDebugErrorAndEnd(kThreadSafetyMessage);
        return nullptr;
    }
    LockObject* listLock = g_threadListLock.load();
    if (g_shuttingDown.load() || !function || !listLock) return nullptr;
    auto* thread = new (std::nothrow) ThreadObject;
    if (!thread) return nullptr;
    thread->function = function;
    thread->userData = userData;
    thread->lastYield.store(GetMillisecs());
    // Listed before the worker starts, so a shutdown that begins in between counts this thread and
    // waits for it.
    CaptureLockObject(listLock);
    thread->listed.store(true);
    AppendListNode(g_threads, thread->node, thread);
    ReleaseLockObject(listLock);

    platform::mfc::CWinThread* worker = platform::mfc::AfxBeginThread(&RunProgramThread, thread);
    if (!worker) {
        // The worker never ran, so the creator has to unlist and free the object itself.
        CaptureLockObject(listLock);
        UnlinkListNode(g_threads, &thread->node, false);
        thread->listed.store(false);
        ReleaseLockObject(listLock);
        delete thread;
        return nullptr;
    }
    thread->thread.store(worker);
    thread->released.store(true);
    thread->released.notify_one();
    return thread;
}

void RequestThreadKill(ThreadObject* thread) {
    thread->killFlags.fetch_or(kThreadKillRequested);
    if (thread == t_current) EndThreadIfKillRequested(thread);
}

void EndThreadIfKillRequested(ThreadObject* thread) {
    if ((thread->killFlags.load() & kThreadKillRequested) == 0) return;
    // The object is deleted by this call, so nothing after it may touch the thread.
    EndProgramThread(thread);
    throw ProgramEndJump{};
}

void EndCallingThreadIfKillRequested() {
    if (ThreadObject* thread = GetCurrentThreadObject()) EndThreadIfKillRequested(thread);
}

ThreadObject* GetCurrentThreadObject() { return t_current && t_current->listed.load() ? t_current : nullptr; }

void UnlistThreadObject(ThreadObject* thread) {
    LockObject* listLock = CaptureThreadList();
    if (thread->listed.exchange(false)) UnlinkListNode(g_threads, &thread->node, false);
    ReleaseLockObject(listLock);
}

void SleepAndMarkYield(std::uint32_t milliseconds) {
    std::atomic<double>* stamp = nullptr;
    if (IsMainThread())
        stamp = &g_mainLastYield;
    else if (ThreadObject* thread = GetCurrentThreadObject())
        stamp = &thread->lastYield;
    else
        return;
    stamp->store(GetMillisecs());
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    // The second stamp keeps a long sleep from counting as busy time: with a relief time of 100, a
    // thread waking from a 500 ms sleep would otherwise be overdue at once.
    stamp->store(GetMillisecs());
}

void StopProgramThreads() {
    g_shuttingDown.store(true);
    ReleaseLocksOfCallingThread();
    if (g_threadListLock.load()) {
        LockObject* listLock = CaptureThreadList();
        for (auto* node = g_threads.first; node;) {
            auto* next = node->next;
            // This only marks the threads: the main thread has no t_current to match, and the
            // others cannot unlink themselves while the list lock is held.
            RequestThreadKill(node->owner);
            node = next;
        }
        ReleaseLockObject(listLock);
    }
    // Follows the list capture, which takes back the command lock levels held before it. Threads
    // waiting for the command lock can now reach their kill checks.
    LeaveCommandLockCompletely();
    while (ListedThreadCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ReleaseThreadServices() {
    // Cleared first, because the list lock is destroyed with the others; afterwards
    // CreateProgramThread returns null and ListedThreadCount returns 0.
    g_threadListLock.store(nullptr);
    DestroyAllLockObjects();
    delete g_sceneDrawLock;
    g_sceneDrawLock = nullptr;
}

std::atomic<double>& MainThreadLastYield() { return g_mainLastYield; }
std::atomic<bool>& MainThreadSuspended() { return g_mainSuspended; }
LockObject* ThreadListLock() { return g_threadListLock.load(); }
const IntrusiveList<ThreadObject>& ThreadList() { return g_threads; }

std::size_t ListedThreadCount() {
    LockObject* listLock = g_threadListLock.load();
    if (!listLock) return 0;
    CaptureLockObject(listLock);
    std::size_t count = 0;
    for (auto* node = g_threads.first; node; node = node->next) ++count;
    ReleaseLockObject(listLock);
    return count;
}

std::recursive_mutex* SceneDrawLock() { return g_sceneDrawLock; }

}  // namespace orv::host
