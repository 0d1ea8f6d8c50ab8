#include "scene/scene_hooks.h"

namespace orv::scene {

namespace {
SceneSubsystems g_fallbacks;
SceneSubsystems* g_installed = &g_fallbacks;
}  // namespace

SceneSubsystems& SceneHooks() { return *g_installed; }

void SetSceneSubsystems(SceneSubsystems* subsystems) { g_installed = subsystems != nullptr ? subsystems : &g_fallbacks; }

}  // namespace orv::scene
