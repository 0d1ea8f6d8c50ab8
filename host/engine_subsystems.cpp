/*
 * Keeps one pointer to the subsystems in use, initially a default object, so Engine() can always
 * return a reference.
 */
#include "host/engine_subsystems.h"

#include <chrono>
#include <thread>

namespace orv {
namespace {

EngineSubsystems g_defaults;
EngineSubsystems* g_current = &g_defaults;

}  // namespace

void EngineSubsystems::SleepAndMarkYield(std::uint32_t milliseconds) {
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

EngineSubsystems& Engine() { return *g_current; }

// Only the pointer is kept, so an installed object must outlive its use here.
void SetEngineSubsystems(EngineSubsystems* subsystems) { g_current = subsystems ? subsystems : &g_defaults; }

}  // namespace orv
