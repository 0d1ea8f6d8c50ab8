/*
 * Scans the kernel's report line by line for two figures given in kilobytes, and replaces both
 * from sysinfo if either is missing.
 */
#include "platform/system/memory_status.h"

#include <sys/sysinfo.h>

#include <fstream>
#include <string>

namespace orv::platform::system {

bool ReadMemoryStatus(MemoryStatus& status) {
    std::ifstream in("/proc/meminfo");
    bool haveTotal = false;
    bool haveAvailable = false;
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (in >> key >> kilobytes) {
        // Drops the rest of the line, such as " kB", so the next read starts at a key.
        std::getline(in, unit);
        if (key == "MemTotal:") {
            status.totalBytes = kilobytes * 1024;
            haveTotal = true;
        } else if (key == "MemAvailable:") {
            status.availableBytes = kilobytes * 1024;
            haveAvailable = true;
        }
    }
    if (haveTotal && haveAvailable) return true;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // sysinfo counts in units of mem_unit bytes; widening first keeps the product in 64 bits.
    status.totalBytes = std::uint64_t{info.totalram} * info.mem_unit;
    status.availableBytes = std::uint64_t{info.freeram} * info.mem_unit;
    return true;
}

}  // namespace orv::platform::system
