/*
 * Gives the local date and time, from the system clock or from a fixed test time while one is set;
 * g_lock guards that shared test time.
 */
#include "platform/system/local_time.h"

#include <ctime>
#include <mutex>
#include <optional>

namespace orv::platform::system {
namespace {

std::mutex g_lock;
std::optional<LocalTime> g_testTime;

}  // namespace

LocalTime GetLocalTime() {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_testTime) return *g_testTime;
    }
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime time;
    // When the conversion fails, the caller gets a default LocalTime.
    if (::localtime_r(&now, &parts) == nullptr) return time;
    // The C library counts years from 1900 and months from 0: 100 and 0 become 2000 and 1.
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    return time;
}

void UseTestLocalTime(const LocalTime& time) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_testTime = time;
}

void UseRealLocalTime() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_testTime.reset();
}

}  // namespace orv::platform::system
