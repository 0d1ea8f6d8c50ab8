#include "host/binding/command_lock.h"

#include <mutex>
#include <type_traits>


namespace orv::host {
namespace {

// Constant-initialised: the lock exists before the first start-up step and needs no creation.
// It is never destroyed either: a thread stopped in a fatal report keeps its levels while the
// process ends, and a held mutex must not be destroyed.
constinit std::recursive_mutex g_commandLock;
static_assert(std::is_trivially_destructible_v<std::recursive_mutex>);
thread_local std::int32_t t_depth = 0;

}  // namespace

// The first start-up step. The lock above is ready before any code runs, so there is nothing
// left to create here.
void InitCommandLock() {}

void EnterCommandLock() {
    g_commandLock.lock();
    ++t_depth;
}

bool TryEnterCommandLock() {
    if (!g_commandLock.try_lock()) return false;
    ++t_depth;
    return true;
}

void LeaveCommandLock() {
    if (t_depth <= 0) return;
    --t_depth;
    g_commandLock.unlock();
}

std::int32_t LeaveCommandLockCompletely() {
    const std::int32_t levels = t_depth;
    while (t_depth > 0) LeaveCommandLock();
    return levels;
}

std::int32_t CommandLockDepth() { return t_depth; }

}  // namespace orv::host
