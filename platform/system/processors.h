#pragma once
// The machine's processors: how many there are, and the kernel's running totals of their time,
// from which a caller computes how busy they were between two readings.
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform::system {

// The number of processors online; at least 1.
std::uint32_t ProcessorCount();

// One processor's (or all processors') time so far, in clock ticks: the ticks spent idle (idle
// and waiting for input/output) and all ticks, idle or not.
struct ProcessorTimes {
    std::uint64_t idle = 0;
    std::uint64_t total = 0;
};

struct ProcessorTimesReading {
    std::vector<ProcessorTimes> perProcessor;  // in the order of the processor numbers
    ProcessorTimes all;                        // every processor together
};

// The kernel's statistics file that ReadProcessorTimes reads by default.
inline constexpr char kKernelStatFile[] = "/proc/stat";

// Reads the "cpu" line (every processor) and the "cpuN" lines of a file in the kernel's
// statistics format. False when the file cannot be read or has no well-formed "cpu" line.
bool ReadProcessorTimes(const std::string& statFile, ProcessorTimesReading& reading);

}  // namespace orv::platform::system
