#pragma once
// The machine's physical memory.
#include <cstdint>

namespace orv::platform::system {

struct MemoryStatus {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;  // what programs can still get without swapping
};

// Reads the kernel's memory report ("MemTotal" and "MemAvailable" of /proc/meminfo), falling back
// to sysinfo's total and free memory. False when neither can be read.
bool ReadMemoryStatus(MemoryStatus& status);

}  // namespace orv::platform::system
