/*
 * Answers processor and memory questions from the platform layer, caching what is treated as fixed
 * in function statics and narrowing byte counts to 32 bits by clamping.
 */
#include "services/clock/system_queries.h"

#include "platform/system/memory_status.h"
#include "platform/system/processors.h"

namespace orv::services {

// 4,294,967,296 bytes become 2,147,483,647, where a plain cast would give 0.
std::uint32_t ClampMemoryCount(std::uint64_t bytes) {
    return bytes > kLargestMemoryCount ? kLargestMemoryCount : static_cast<std::uint32_t>(bytes);
}

std::uint32_t QueryCpuCount() {
    static const std::uint32_t count = platform::system::ProcessorCount();
    return count;
}

std::uint32_t GetTotalSystemMemory() {
    // A failed first read is kept as well: the total then stays 0.
    static const std::uint32_t total = [] {
        platform::system::MemoryStatus status;
        return platform::system::ReadMemoryStatus(status) ? ClampMemoryCount(status.totalBytes) : 0u;
    }();
    return total;
}

std::uint32_t GetAvailableSystemMemory() {
    platform::system::MemoryStatus status;
    return platform::system::ReadMemoryStatus(status) ? ClampMemoryCount(status.availableBytes) : 0u;
}

}  // namespace orv::services
