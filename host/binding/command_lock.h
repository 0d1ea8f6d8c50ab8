#pragma once
// The command lock: one process-wide recursive lock under which every command runs when the
// program was bound thread-safe (bind flag 8). Each thread-safe stub takes one level around its
// command, so a command that a user callback calls from inside another command takes a second
// level on the same thread without waiting.
//
// The depth is counted per thread: each thread knows only the levels that it holds itself, and
// every release below releases only the calling thread's own levels. A thread that holds none
// releases nothing, whoever else holds the lock.
#include <chrono>
#include <cstdint>

namespace orv::host {

// Takes one level, waiting while another thread holds the lock. Waiting threads get the lock in
// the order in which they came, each as soon as the holder before it releases its last level.
void EnterCommandLock();

// Takes one level when that needs no waiting (the lock is free with no one waiting for it, or is
// already the caller's); true when it was taken.
bool TryEnterCommandLock();

// Takes one level, waiting in line as EnterCommandLock does but for at most `limit`; true when it
// was taken.
bool TryEnterCommandLockFor(std::chrono::milliseconds limit);

// Releases one of the calling thread's levels; does nothing when the thread holds none.
void LeaveCommandLock();

// Releases every level that the calling thread holds and gives how many those were, so that a
// thread about to wait elsewhere can take the same number back afterwards.
std::int32_t LeaveCommandLockCompletely();

// The number of levels that the calling thread holds.
std::int32_t CommandLockDepth();

// A start-up step: the lock itself needs no preparation, so this does nothing.
void InitCommandLock();

}  // namespace orv::host
