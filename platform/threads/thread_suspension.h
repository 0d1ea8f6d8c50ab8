#pragma once
// Suspending another thread for a while: the thread is sent a private real-time signal whose
// handler sleeps for the requested time on that thread, then returns, so the thread carries on by
// itself. The suspended thread keeps every lock it holds while it sleeps. System calls that the
// signal interrupts are restarted where the kernel can restart them; a sleep that it cuts short
// reports the interruption to its caller as usual (std::this_thread::sleep_for sleeps on).
#include <pthread.h>

#include <cstdint>

namespace orv::platform::threads {

// Sends the suspension to `thread`, which must be running. False when the signal cannot be sent
// (the handler is installed on the first call).
bool SuspendThreadFor(pthread_t thread, std::uint32_t milliseconds);

}  // namespace orv::platform::threads
