/*
 * Turns each entry of the step list into an EngineSubsystems method whose body returns the entry's
 * fallback, and keeps the pointer that decides whether the host reaches these or an installed
 * subclass.
 */
#include "host/app/lifecycle/engine_hooks.h"

#include <chrono>
#include <thread>

#include "base/millisecs.h"
#include "host/app/lifecycle/main_window.h"
#include "host/app/loop/physics_glue.h"
#include "host/binding/command_lock.h"
#include "host/compiled/compiled_objects.h"
#include "host/plugins/plugins.h"
#include "host/threads/program_threads.h"

namespace orv::host {
namespace {

EngineSubsystems g_fallbacks;
EngineSubsystems* g_current = &g_fallbacks;

}  // namespace

// Each step's fallback; the host's own steps call the host's function of the same name.
#define ENGINE_STEP(name, fallback, what) \
    void EngineSubsystems::name() { return fallback; }
#define ENGINE_HOOK(name, result, parameters, fallback, what) \
    result EngineSubsystems::name parameters { return fallback; }
#include "host/app/lifecycle/engine_hooks.def"
#undef ENGINE_HOOK
#undef ENGINE_STEP

EngineSubsystems& Engine() { return *g_current; }

// The caller keeps ownership, so the object must outlive its use here, until another or null
// replaces it.
void SetEngineSubsystems(EngineSubsystems* subsystems) { g_current = subsystems ? subsystems : &g_fallbacks; }

}  // namespace orv::host
