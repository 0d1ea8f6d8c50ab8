#pragma once
// The render core's ports as one class for the tests: a test overrides the steps it plays and
// SetRendererSteps puts them into the ports (RendererPorts); a step it leaves alone answers as the
// port's fallback does.
#include <array>
#include <cstdint>

#include "render/core/renderer_ports.h"

namespace orv::render::core::test {

// The core files the scene's entities and worlds and the geometry's surfaces, images and shaders
// without looking into them: the tests file stand-ins (a number, a holder) in their place.
template <class Record, class T>
Record* StandIn(T& object) {
    return reinterpret_cast<Record*>(&object);
}
// The number a stand-in made from an int holds.
inline int NumberOf(const void* record) { return *static_cast<const int*>(record); }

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
    virtual Matrix4x4 EntityRenderMatrix(scene::EntityRecord* entity) { return Fallbacks().entityRenderMatrix(entity); }
    virtual Matrix4x4 CurrentProjection() { return Fallbacks().currentProjection(); }
    virtual void ApplyCurrentMaterialLists() { Fallbacks().applyCurrentMaterialLists(); }
    virtual bool PrepareBoxSurface(BoxSurface& out) { return Fallbacks().prepareBoxSurface(out); }
    virtual void CountTriangles(std::uint32_t triangles) { Fallbacks().countTriangles(triangles); }
    virtual CameraSnapshot CurrentCamera() { return Fallbacks().currentCamera(); }
    virtual void MakeCameraCurrent(const CameraSnapshot& camera) { Fallbacks().makeCameraCurrent(camera); }
    virtual ClearRequest* PendingClearRequest() { return Fallbacks().pendingClearRequest(); }
    virtual void GatherLights(scene::WorldGroup* group, std::uintptr_t z) { Fallbacks().gatherLights(group, z); }
    virtual void ClearCurrentItem() { Fallbacks().clearCurrentItem(); }
    virtual void PrepareEntitiesForPass(RenderPass& pass, scene::WorldRecord* shadowWorld, std::uintptr_t z) {
        Fallbacks().prepareEntitiesForPass(pass, shadowWorld, z);
    }
    virtual void ResetRenderStateCacheToPassDefaults(RenderPass& pass) {
        Fallbacks().resetRenderStateCacheToPassDefaults(pass);
    }
    virtual void ResetPassStates() { Fallbacks().resetPassStates(); }
    virtual void DrawTreeEntity(scene::EntityRecord* entity) { Fallbacks().drawTreeEntity(entity); }
    virtual void DrawQueuedItem(geometry::SurfaceRecord* surface, InstanceGroup* instances) {
        Fallbacks().drawQueuedItem(surface, nullptr, instances);
    }
    virtual void ReleaseInstanceGroup(InstanceGroup* instances) { Fallbacks().releaseInstanceGroup(instances); }
    virtual void ItemTextureImages(const RenderItem& item, std::array<geometry::TextureImage*, 8>& images) {
        Fallbacks().itemTextureImages(item, images);
    }
    virtual void TextureImageKeys(geometry::TextureImage* image, std::int32_t& first, std::uint32_t& second) {
        Fallbacks().textureImageKeys(image, first, second);
    }
    virtual bool StepGroupEffect(geometry::ShaderHandle* shader) { return Fallbacks().stepGroupEffect(shader); }

 private:
    static const RendererPorts& Fallbacks() {
        static const RendererPorts fallbacks;
        return fallbacks;
    }
};

// Puts the steps (not owned) into the render core's ports, or the fallbacks again with null.
void SetRendererSteps(RendererSteps* steps);

}  // namespace orv::render::core::test
