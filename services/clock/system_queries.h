#pragma once
// The processor count and the physical memory, as the commands and other subsystems ask for them.
// Byte counts are 32-bit: a count above 2,147,483,647 is given as 2,147,483,647, never wrapped.
#include <cstdint>

namespace orv::services {

inline constexpr std::uint32_t kLargestMemoryCount = 2'147'483'647;

// The number of processors, read once and kept.
std::uint32_t QueryCpuCount();
// Total physical memory in bytes, read once and kept; 0 when it cannot be read.
std::uint32_t GetTotalSystemMemory();
// Available physical memory in bytes, read afresh on every call; 0 when it cannot be read.
std::uint32_t GetAvailableSystemMemory();

// A byte count as the 32-bit count the commands give.
std::uint32_t ClampMemoryCount(std::uint64_t bytes);

}  // namespace orv::services
