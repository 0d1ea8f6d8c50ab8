#include "host/threads/program_locks.h"

#include <chrono>
#include <new>
#include <vector>

#include "host/binding/command_lock.h"
#include "host/threads/program_threads.h"
#include "platform/mfc/win_thread.h"

namespace orv::host {
namespace {

IntrusiveList<LockObject> g_locks;
// Guards the links of the lock list: locks are made by commands, but a kill-pending lock is
// destroyed by its owner's release, which an ending thread makes outside any command.
std::mutex g_lockListMutex;

bool HasThreadObject() { return platform::mfc::AfxGetThread() != nullptr; }

// Locks the shutdown found still owned by a thread that ended: their section cannot be unlocked
// by anyone else, so they are kept here, out of every list, instead of being destroyed locked.
void ForgetOwnedLock(LockObject* lock) {
    static std::vector<LockObject*>* abandoned = new std::vector<LockObject*>;
    abandoned->push_back(lock);
}

bool GivingUp(const LockObject& lock) { return lock.killed.load() || (lock.flags.load() & kLockKillPending) != 0; }

}  // namespace

LockObject* CreateLockObject() {
    auto* lock = new (std::nothrow) LockObject;
    if (!lock) return nullptr;
    std::lock_guard<std::mutex> guard(g_lockListMutex);
    AppendListNode(g_locks, lock->node, lock);
    return lock;
}

void CaptureLockObject(LockObject* lock) {
    if (!HasThreadObject()) return;
    lock->waiters.fetch_add(1);
    const std::int32_t depth = LeaveCommandLockCompletely();
    lock->section.lock();
    for (;;) {
        if (GivingUp(*lock)) {
            // The command lock is not taken back: the caller's stub finds no level to release,
            // and a KillLock that holds the command lock while it waits for us is not blocked.
            lock->section.unlock();
            lock->waiters.fetch_sub(1);
            return;
        }
        // The first level decides: once it is taken the rest are this thread's own. The wait for it
        // is short, so that a kill is noticed, but in line with every other thread that waits for
        // the command lock, so a thread that keeps taking it cannot shut this one out.
        if (depth == 0 || TryEnterCommandLockFor(std::chrono::milliseconds(1))) {
            for (std::int32_t taken = 1; taken < depth; ++taken) EnterCommandLock();
            break;
        }
    }
    if (++lock->recursion == 1) {
        lock->ownerThread.store(std::this_thread::get_id());
        lock->ownerObject = GetCurrentThreadObject();
        if (lock->ownerObject) AppendListNode(lock->ownerObject->heldLocks, lock->heldNode, lock);
    }
    lock->waiters.fetch_sub(1);
}

void ReleaseLockObject(LockObject* lock) {
    if (lock->ownerThread.load() != std::this_thread::get_id()) return;
    // A pending kill is carried out while the caller still owns the lock, which gives back every
    // capture and destroys it: once a thread has left the lock, another may free it.
    if (lock->flags.load() & kLockKillPending) {
        DestroyLockObject(lock);
        return;
    }
    if (--lock->recursion == 0) {
        if (lock->ownerObject) UnlinkListNode(lock->ownerObject->heldLocks, &lock->heldNode, false);
        lock->ownerObject = nullptr;
        lock->ownerThread.store(std::thread::id{});
    }
    lock->section.unlock();
}

void DestroyLockObject(LockObject* lock) {
    if (!HasThreadObject()) return;
    const std::thread::id owner = lock->ownerThread.load();
    if (owner != std::thread::id{} && owner != std::this_thread::get_id()) {
        lock->flags.fetch_or(kLockKillPending);
        return;
    }
    lock->flags.fetch_and(~kLockKillPending);
    lock->killed.store(true);
    while (lock->recursion > 0) ReleaseLockObject(lock);
    while (lock->waiters.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::lock_guard<std::mutex> guard(g_lockListMutex);
        UnlinkListNode(g_locks, &lock->node, false);
    }
    delete lock;
}

void DestroyAllLockObjects() {
    for (;;) {
        LockObject* first = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_lockListMutex);
            if (g_locks.first) first = g_locks.first->owner;
        }
        if (!first) return;
        const std::thread::id owner = first->ownerThread.load();
        if (HasThreadObject() && (owner == std::thread::id{} || owner == std::this_thread::get_id())) {
            DestroyLockObject(first);
            continue;
        }
        // The shutdown runs after every program thread has ended, so a lock still owned by another
        // thread, or any lock when the ending thread has no thread object, cannot be destroyed the
        // normal way (that would only mark it, and this walk would never end). No one can use it
        // any more: it leaves the list, and is freed unless an ended thread still owns it.
        {
            std::lock_guard<std::mutex> guard(g_lockListMutex);
            UnlinkListNode(g_locks, &first->node, false);
        }
        first->killed.store(true);
        if (owner == std::thread::id{})
            delete first;
        else
            ForgetOwnedLock(first);
    }
}

void ReleaseLocksOfCallingThread() {
    const std::thread::id self = std::this_thread::get_id();
    // One capture at a time, looking the lock up afresh each time: a release may destroy a lock
    // whose kill is pending.
    for (;;) {
        LockObject* owned = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_lockListMutex);
            for (auto* node = g_locks.first; node && !owned; node = node->next)
                if (node->owner->ownerThread.load() == self) owned = node->owner;
        }
        if (!owned) return;
        ReleaseLockObject(owned);
    }
}

}  // namespace orv::host
