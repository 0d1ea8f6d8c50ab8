/*
 * Keeps the mode flag and asks the platform for a priority change only when the flag flips;
 * g_suppressed carries the single-processor decision from switching on to switching off.
 */
#include "services/clock/high_performance.h"

#include "platform/system/priority.h"
#include "services/clock/system_queries.h"

namespace orv::services {
namespace {

bool g_on = false;
bool g_suppressed = false;

}  // namespace

void ApplyHighPerformanceMode(bool on, bool onlyIfSeveralCpus, bool keepPriority) {
    // Repeating the current state does nothing, even with different other arguments.
    if (on == g_on) return;
    g_on = on;
    if (on) {
        if (onlyIfSeveralCpus && QueryCpuCount() < 2) {
            g_suppressed = true;
            return;
        }
        g_suppressed = false;
        if (!keepPriority) platform::system::RequestRealTimePriority();
    } else if (!g_suppressed) {
        platform::system::RestoreNormalPriority();
    }
}

bool IsHighPerformanceMode() { return g_on; }

}  // namespace orv::services
