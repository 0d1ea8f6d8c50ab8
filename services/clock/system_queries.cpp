#include "services/clock/system_queries.h"

#include "platform/system/memory_status.h"
#include "platform/system/processors.h"

namespace orv {

std::uint32_t ClampMemoryCount(std::uint64_t bytes) {
    return bytes > kLargestMemoryCount ? kLargestMemoryCount : static_cast<std::uint32_t>(bytes);
}

std::uint32_t QueryCpuCount() {
    static const std::uint32_t count = platform::ProcessorCount();
    return count;
}

std::uint32_t GetTotalSystemMemory() {
    static const std::uint32_t total = [] {
        platform::MemoryStatus status;
        return platform::ReadMemoryStatus(status) ? ClampMemoryCount(status.totalBytes) : 0u;
    }();
    return total;
}

std::uint32_t GetAvailableSystemMemory() {
    platform::MemoryStatus status;
    return platform::ReadMemoryStatus(status) ? ClampMemoryCount(status.availableBytes) : 0u;
}

}  // namespace orv
