/*
 * Changes the calling thread's scheduling policy through one helper that turns pthread's error
 * code into true or false.
 */
#include "platform/system/priority.h"

#include <pthread.h>
#include <sched.h>

namespace orv::platform::system {
namespace {

bool SetPolicy(int policy, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), policy, &param) == 0;
}

}  // namespace

bool RequestRealTimePriority() { return SetPolicy(SCHED_RR, sched_get_priority_min(SCHED_RR)); }

// Priority 0 is the only value that SCHED_OTHER accepts.
void RestoreNormalPriority() { SetPolicy(SCHED_OTHER, 0); }

bool RequestTimeCriticalPriority() { return SetPolicy(SCHED_FIFO, sched_get_priority_max(SCHED_FIFO)); }

}  // namespace orv::platform::system
