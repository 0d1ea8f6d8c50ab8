#include "tests/render/core/renderer_steps.h"

namespace orv::render::core::test {

namespace {
RendererSteps* g_steps = nullptr;
RendererSteps& Steps() { return *g_steps; }
}  // namespace

void SetRendererSteps(RendererSteps* steps) {
    g_steps = steps;
    RendererPorts ports;
    if (steps != nullptr) {
        ports.renderFrameNumber = [] { return Steps().RenderFrameNumber(); };
        ports.currentEffectTexture = [](std::uint32_t stage, Ax::Effect** effect, EffectHandle* parameter) {
            return Steps().CurrentEffectTexture(stage, effect, parameter);
        };
        ports.hasCurrentEffect = [] { return Steps().HasCurrentEffect(); };
        ports.commitCurrentEffect = [] { return Steps().CommitCurrentEffect(); };
        ports.lightRenderMatrix = [](const CacheLight& light) { return Steps().LightRenderMatrix(light); };
        ports.entityRenderMatrix = [](void* entity) { return Steps().EntityRenderMatrix(entity); };
        ports.currentProjection = [] { return Steps().CurrentProjection(); };
        ports.applyCurrentMaterialLists = [] { Steps().ApplyCurrentMaterialLists(); };
        ports.prepareBoxSurface = [](BoxSurface& out) { return Steps().PrepareBoxSurface(out); };
        ports.countTriangles = [](std::uint32_t triangles) { Steps().CountTriangles(triangles); };
        ports.currentCamera = [] { return Steps().CurrentCamera(); };
        ports.makeCameraCurrent = [](const CameraSnapshot& camera) { Steps().MakeCameraCurrent(camera); };
        ports.pendingClearRequest = [] { return Steps().PendingClearRequest(); };
        ports.gatherLights = [](void* source, std::uintptr_t argument) { Steps().GatherLights(source, argument); };
        ports.clearCurrentItem = [] { Steps().ClearCurrentItem(); };
        ports.prepareEntitiesForPass = [](RenderPass& pass, void* entities, std::uintptr_t argument) {
            Steps().PrepareEntitiesForPass(pass, entities, argument);
        };
        ports.resetRenderStateCacheToPassDefaults = [](RenderPass& pass) {
            Steps().ResetRenderStateCacheToPassDefaults(pass);
        };
        ports.resetPassStates = [] { Steps().ResetPassStates(); };
        ports.drawTreeEntity = [](void* entity) { Steps().DrawTreeEntity(entity); };
        ports.drawQueuedItem = [](void* surface, void*, LightSet* lightSet) {
            Steps().DrawQueuedItem(surface, lightSet);
        };
        ports.releaseLightSet = [](LightSet* lightSet) { Steps().ReleaseLightSet(lightSet); };
        ports.itemLights = [](const RenderItem& item, std::array<void*, 8>& lights) {
            Steps().ItemLights(item, lights);
        };
        ports.lightKeys = [](void* light, std::int32_t& first, std::uint32_t& second) {
            Steps().LightKeys(light, first, second);
        };
        ports.stepGroupEffect = [](void* effect) { return Steps().StepGroupEffect(effect); };
    }
    SetRendererPorts(ports);
}

}  // namespace orv::render::core::test
