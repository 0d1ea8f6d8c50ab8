#include "platform/system/processors.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace orv::platform::system {
namespace {

// "cpu" or "cpuN" followed by at least the four counters user, nice, system and idle; the later
// ones (iowait, irq, softirq, steal) count when present. Guest time is already part of user time.
bool ParseCpuLine(const std::string& line, ProcessorTimes& times) {
    std::istringstream in(line);
    std::string label;
    in >> label;
    std::uint64_t value = 0;
    std::uint64_t fields[8] = {};
    int count = 0;
    while (count < 8 && in >> value) fields[count++] = value;
    if (count < 4) return false;
    times.idle = fields[3] + fields[4];
    times.total = 0;
    for (int i = 0; i < count; ++i) times.total += fields[i];
    return true;
}

}  // namespace

std::uint32_t ProcessorCount() {
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1u : static_cast<std::uint32_t>(count);
}

bool ReadProcessorTimes(const std::string& statFile, ProcessorTimesReading& reading) {
    std::ifstream in(statFile);
    if (!in) return false;
    reading = ProcessorTimesReading{};
    bool haveAll = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "cpu") != 0) continue;
        ProcessorTimes times;
        if (!ParseCpuLine(line, times)) continue;
        if (line.size() > 3 && line[3] == ' ') {
            reading.all = times;
            haveAll = true;
        } else {
            reading.perProcessor.push_back(times);
        }
    }
    return haveAll;
}

}  // namespace orv::platform::system
