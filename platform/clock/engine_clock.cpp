/*
 * Serves the engine's time from the steady clock or from a test clock, chosen on each read by an
 * atomic flag. Both the millisecond tick and the performance counter follow that choice. Changing
 * or switching the clock stores the new state first and then calls the listeners, so they already
 * read the new time.
 */
#include "platform/clock/engine_clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace orv::platform::clock {
namespace {

std::atomic<bool> g_testClock{false};
std::atomic<std::uint32_t> g_testNow{0};

std::mutex& ListenerMutex() {
    static std::mutex m;
    return m;
}

std::vector<ClockChangeListener>& Listeners() {
    static std::vector<ClockChangeListener> listeners;
    return listeners;
}

void NotifyListeners() {
    // The listeners run from a copy with the mutex released, so one of them may register another
    // without deadlock; the newcomer is first called at the next change.
    std::vector<ClockChangeListener> copy;
    {
        std::lock_guard<std::mutex> lock(ListenerMutex());
        copy = Listeners();
    }
    for (ClockChangeListener listener : copy) listener();
}

}  // namespace

std::uint32_t GetTickMs() {
    if (g_testClock.load(std::memory_order_acquire)) return g_testNow.load(std::memory_order_acquire);
    // The steady clock counts from an unspecified start (boot on Linux); only differences matter.
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, which gives the wrap: 4294967296 ms reads as 0.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

std::int64_t PerformanceFrequency() { return 1'000'000'000; }

std::int64_t ReadPerformanceCounter() {
    if (g_testClock.load(std::memory_order_acquire))
        return static_cast<std::int64_t>(g_testNow.load(std::memory_order_acquire)) * 1'000'000;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void UseTestClock(std::uint32_t startMs) {
    // The time is stored before the flag, so a reader that sees the test clock switched on also
    // sees its start value.
    g_testNow.store(startMs, std::memory_order_release);
    g_testClock.store(true, std::memory_order_release);
    NotifyListeners();
}

void AdvanceTestClock(std::uint32_t ms) {
    if (!g_testClock.load(std::memory_order_acquire)) return;
    // Unsigned addition wraps: 4294967290 advanced by 10 reads 4.
    g_testNow.fetch_add(ms, std::memory_order_acq_rel);
    NotifyListeners();
}

void UseRealClock() {
    g_testClock.store(false, std::memory_order_release);
    NotifyListeners();
}

bool IsTestClockInUse() { return g_testClock.load(std::memory_order_acquire); }

// A listener added twice is called twice per change, in order of registration; there is no call to
// remove one.
void AddClockChangeListener(ClockChangeListener listener) {
    std::lock_guard<std::mutex> lock(ListenerMutex());
    Listeners().push_back(listener);
}

}  // namespace orv::platform::clock
