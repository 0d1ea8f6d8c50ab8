#pragma once
// Another thread inside a command: it holds the command lock, and releases it 20 ms after the
// caller was told to go on, writing "running command returned" to standard error first. Tests use it
// to show that a call that ends the program waits for the running command.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "host/binding/command_lock.h"

namespace orv::test {

// Returns once the other thread holds the lock; the caller's next call starts within the 20 ms.
inline void HoldCommandLockOnAnotherThreadBriefly() {
    static std::atomic<bool> holding{false};
    std::thread([] {
        host::EnterCommandLock();
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::fprintf(stderr, "running command returned\n");
        host::LeaveCommandLock();
    }).detach();
    while (!holding) std::this_thread::yield();
}

}  // namespace orv::test
