#pragma once
// The render core's ports as one class for the tests: a test overrides the steps it plays and
// SetRendererSteps puts them into the ports (RendererPorts); a step it leaves alone answers as the
// port's fallback does.
#include <array>
#include <cstdint>

#include "render/core/renderer_ports.h"

namespace orv::render::core::test {

class RendererSteps {
 public:
    virtual ~RendererSteps() = default;

    virtual std::uint32_t RenderFrameNumber() { return Fallbacks().renderFrameNumber(); }
    virtual bool CurrentEffectTexture(std::uint32_t stage, Ax::Effect** effect, EffectHandle* parameter) {
        return Fallbacks().currentEffectTexture(stage, effect, parameter);
    }
    virtual bool HasCurrentEffect() { return Fallbacks().hasCurrentEffect(); }
    virtual bool CommitCurrentEffect() { return Fallbacks().commitCurrentEffect(); }
    virtual Matrix4x4 LightRenderMatrix(const CacheLight& light) { return Fallbacks().lightRenderMatrix(light); }
    virtual Matrix4x4 EntityRenderMatrix(void* entity) { return Fallbacks().entityRenderMatrix(entity); }
    virtual Matrix4x4 CurrentProjection() { return Fallbacks().currentProjection(); }
    virtual void ApplyCurrentMaterialLists() { Fallbacks().applyCurrentMaterialLists(); }
    virtual bool PrepareBoxSurface(BoxSurface& out) { return Fallbacks().prepareBoxSurface(out); }
    virtual void CountTriangles(std::uint32_t triangles) { Fallbacks().countTriangles(triangles); }
    virtual CameraSnapshot CurrentCamera() { return Fallbacks().currentCamera(); }
    virtual void MakeCameraCurrent(const CameraSnapshot& camera) { Fallbacks().makeCameraCurrent(camera); }
    virtual ClearRequest* PendingClearRequest() { return Fallbacks().pendingClearRequest(); }
    virtual void GatherLights(void* source, std::uintptr_t argument) { Fallbacks().gatherLights(source, argument); }
    virtual void ClearCurrentItem() { Fallbacks().clearCurrentItem(); }
    virtual void PrepareEntitiesForPass(RenderPass& pass, void* entities, std::uintptr_t argument) {
        Fallbacks().prepareEntitiesForPass(pass, entities, argument);
    }
    virtual void ResetRenderStateCacheToPassDefaults(RenderPass& pass) {
        Fallbacks().resetRenderStateCacheToPassDefaults(pass);
    }
    virtual void ResetPassStates() { Fallbacks().resetPassStates(); }
    virtual void DrawTreeEntity(void* entity) { Fallbacks().drawTreeEntity(entity); }
    virtual void DrawQueuedItem(void* surface, void* lightSet) {
        Fallbacks().drawQueuedItem(surface, nullptr, static_cast<LightSet*>(lightSet));
    }
    virtual void ReleaseLightSet(void* lightSet) { Fallbacks().releaseLightSet(static_cast<LightSet*>(lightSet)); }
    virtual void ItemLights(const RenderItem& item, std::array<void*, 8>& lights) {
        Fallbacks().itemLights(item, lights);
    }
    virtual void LightKeys(void* light, std::int32_t& first, std::uint32_t& second) {
        Fallbacks().lightKeys(light, first, second);
    }
    virtual bool StepGroupEffect(void* effect) { return Fallbacks().stepGroupEffect(effect); }

 private:
    static const RendererPorts& Fallbacks() {
        static const RendererPorts fallbacks;
        return fallbacks;
    }
};

// Puts the steps (not owned) into the render core's ports, or the fallbacks again with null.
void SetRendererSteps(RendererSteps* steps);

}  // namespace orv::render::core::test
