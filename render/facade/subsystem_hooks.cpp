/*
 * Keeps the current set of steps behind a pointer that is never null, since null input selects the
 * static fallbacks.
 */
#include "render/facade/subsystem_hooks.h"

namespace orv::render::facade {

namespace {
FacadeSubsystems g_fallbacks;
FacadeSubsystems* g_installed = &g_fallbacks;
}  // namespace

FacadeSubsystems& Subsystems() { return *g_installed; }

void SetFacadeSubsystems(FacadeSubsystems* subsystems) { g_installed = subsystems != nullptr ? subsystems : &g_fallbacks; }

}  // namespace orv::render::facade
