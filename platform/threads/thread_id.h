#pragma once
// The calling thread's identifier, as the system numbers threads.
#include <cstdint>

namespace orv::platform::threads {

// The calling thread's identifier, as the system numbers threads.
std::uint32_t CurrentThreadId();

}  // namespace orv::platform::threads
