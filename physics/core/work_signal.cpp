#include "physics/core/work_signal.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "physics/core/physics_locks.h"

namespace orv::physics {
namespace {

std::mutex g_lock;
std::condition_variable g_work;
std::condition_variable g_stepped;
// Raised by a signal, lowered by the waiter that takes it.
std::atomic<bool> g_signalled{false};
std::atomic<std::uint32_t> g_steppedFrame{0};

}  // namespace

void WaitForPhysicsWork(std::uint32_t lastFrame, const std::atomic<bool>& stopping) {
    std::unique_lock lock(g_lock);
    // The timeout only bounds a missed signal; every cause of work signals the condition.
    g_work.wait_for(lock, std::chrono::milliseconds(50), [&] {
        return g_signalled.load() || Counters().frameNumber.load(std::memory_order_acquire) != lastFrame ||
               stopping.load(std::memory_order_acquire);
    });
    g_signalled.store(false);
}

void SignalPhysicsWork() {
    // A signal the waiter has not taken yet covers this one: the waiter lowers the flag before its
    // executor run, which then finds whatever was posted before this check. Without a physics
    // thread nobody takes the signal, and every later one ends here.
    if (g_signalled.load()) return;
    {
        std::lock_guard lock(g_lock);
        g_signalled.store(true);
    }
    g_work.notify_all();
}

std::uint32_t SteppedPhysicsFrame() { return g_steppedFrame.load(std::memory_order_acquire); }

void MarkPhysicsStepped(std::uint32_t frame) {
    {
        std::lock_guard lock(g_lock);
        g_steppedFrame.store(frame, std::memory_order_release);
    }
    g_stepped.notify_all();
}

void WaitForPhysicsStep(std::uint32_t frame) {
    std::unique_lock lock(g_lock);
    g_stepped.wait(lock, [&] { return static_cast<std::int32_t>(SteppedPhysicsFrame() - frame) >= 0; });
}

}  // namespace orv::physics
