#pragma once
// A handle to an OS thread, through which another thread can act on it (the freeze-relief watchdog
// suspends the main thread with a signal sent through it). It names the thread by its pthread id,
// which stays meaningful only while the thread runs.
#include <pthread.h>

#include "platform/win/win_types.h"

namespace orv::platform::mfc {

class ThreadHandle {
 public:
    ThreadHandle() = default;

    static ThreadHandle OfCurrentThread();

    bool IsValid() const { return valid_; }
    pthread_t Native() const { return thread_; }
    platform::win::DWORD ThreadId() const { return threadId_; }

 private:
    ThreadHandle(pthread_t thread, platform::win::DWORD threadId)
        : valid_(true), thread_(thread), threadId_(threadId) {}

    bool valid_ = false;
    pthread_t thread_{};
    platform::win::DWORD threadId_ = 0;
};

// Makes a second handle to the same thread. False (ERROR_INVALID_HANDLE) for a handle that names
// no thread.
bool DuplicateThreadHandle(const ThreadHandle& source, ThreadHandle* duplicate);

}  // namespace orv::platform::mfc
