#pragma once
// Program locks (handle type "threadlock"): recursive locks that program threads coordinate with.
// A thread waiting for one holds no level of the command lock: it gives every level it holds back
// while it waits and takes the same number again once it owns the lock, so threads that call
// commands keep running meanwhile. A lock killed by a thread that does not own it lives on until
// its owner's next release, which destroys it; threads waiting for a killed lock give up without
// it.
//
// Only threads with a class-library thread object (the main thread and program threads) capture
// and kill locks; on any other thread those calls do nothing.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::host {

struct ThreadObject;

struct LockObject {
    ObjectHeader header{HandleType::ThreadLock, this};  // tag 43 and self
    ListNode<LockObject> node;                          // link in the list of every lock
    ListNode<LockObject> heldNode;                      // link in the owner's list of held locks
    std::recursive_mutex section;                       // the lock itself
    std::atomic<bool> killed{false};                    // being destroyed
    std::atomic<std::int32_t> waiters{0};               // threads inside CaptureLockObject
    std::atomic<std::uint32_t> flags{0};                // kLockKillPending
    std::int32_t recursion = 0;                         // captures the owner holds
    std::atomic<std::thread::id> ownerThread{};         // the owning thread; none when free
    ThreadObject* ownerObject = nullptr;                // the owner's thread object; null for the main thread
};

inline constexpr std::uint32_t kLockKillPending = 1;

// A new free lock at the end of the lock list; null when memory runs out.
LockObject* CreateLockObject();
// Waits until the calling thread owns the lock (at once when it already does) and counts one
// more capture; returns without the lock when it is killed or its kill is pending.
void CaptureLockObject(LockObject* lock);
// The owner gives one capture back; anyone else changes nothing. When the lock's kill is pending
// the owner's release destroys it.
void ReleaseLockObject(LockObject* lock);
// Kills the lock: a lock owned by another thread is only marked (its owner's next release
// destroys it); otherwise the caller's captures are given back, the waiters leave, and the record
// is freed.
void DestroyLockObject(LockObject* lock);
// The shutdown step: destroys every lock left.
void DestroyAllLockObjects();

// Releases every capture that the calling thread holds of every lock, so that threads waiting
// for those locks get them. The locks stay alive.
void ReleaseLocksOfCallingThread();

}  // namespace orv::host
