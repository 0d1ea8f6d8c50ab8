/*
 * Uses the kernel's thread number from gettid, which differs from the pthread_t handle.
 */
#include "platform/threads/thread_id.h"

#include <unistd.h>

namespace orv::platform::threads {

std::uint32_t CurrentThreadId() { return static_cast<std::uint32_t>(::gettid()); }

}  // namespace orv::platform::threads
