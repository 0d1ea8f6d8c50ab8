/*
 * Routes calls the render core makes through its ports to one test-supplied object.
 * SetRendererSteps stores the object's pointer, fills a fresh port table with small forwarding
 * functions and installs it. A call then runs from the core through the port and Steps() to a
 * virtual method, which a test overrides or which answers from a separate default table, so an
 * unchanged step does not loop back here.
 */
#include "tests/render/core/renderer_steps.h"

namespace orv::render::core::test {

namespace {
// Not owned: the object must outlive its use through the ports, so a test with local steps puts
// others back before they go out of scope.
RendererSteps* g_steps = nullptr;
// Needs a non-null pointer; the forwarding functions that call it are installed only when there is
// one.
RendererSteps& Steps() { return *g_steps; }
}  // namespace

void SetRendererSteps(RendererSteps* steps) {
    g_steps = steps;
    // Starts with the fallbacks, so null steps install them unchanged and a port not assigned
    // below keeps its own.
    RendererPorts ports;
    if (steps != nullptr) {
        // The lambdas capture nothing and read the pointer at each call.
        ports.renderFrameNumber = [] { return Steps().RenderFrameNumber(); };
        ports.currentEffectTexture = [](std::uint32_t stage, Ax::Effect** effect, EffectHandle* parameter) {
            return Steps().CurrentEffectTexture(stage, effect, parameter);
        };
        ports.hasCurrentEffect = [] { return Steps().HasCurrentEffect(); };
        ports.commitCurrentEffect = [] { return Steps().CommitCurrentEffect(); };
        ports.lightRenderMatrix = [](const CacheLight& light) { return Steps().LightRenderMatrix(light); };
        ports.entityRenderMatrix = [](scene::EntityRecord* entity) { return Steps().EntityRenderMatrix(entity); };
        ports.currentProjection = [] { return Steps().CurrentProjection(); };
        ports.applyCurrentMaterialLists = [] { Steps().ApplyCurrentMaterialLists(); };
        ports.prepareBoxSurface = [](BoxSurface& out) { return Steps().PrepareBoxSurface(out); };
        ports.countTriangles = [](std::uint32_t triangles) { Steps().CountTriangles(triangles); };
        ports.currentCamera = [] { return Steps().CurrentCamera(); };
        ports.makeCameraCurrent = [](const CameraSnapshot& camera) { Steps().MakeCameraCurrent(camera); };
        ports.pendingClearRequest = [] { return Steps().PendingClearRequest(); };
        ports.gatherLights = [](scene::WorldGroup* group, std::uintptr_t z) { Steps().GatherLights(group, z); };
        ports.clearCurrentItem = [] { Steps().ClearCurrentItem(); };
        ports.prepareEntitiesForPass = [](RenderPass& pass, scene::WorldRecord* shadowWorld, std::uintptr_t z) {
            Steps().PrepareEntitiesForPass(pass, shadowWorld, z);
        };
        ports.resetRenderStateCacheToPassDefaults = [](RenderPass& pass) {
            Steps().ResetRenderStateCacheToPassDefaults(pass);
        };
        ports.resetPassStates = [] { Steps().ResetPassStates(); };
        ports.drawTreeEntity = [](scene::EntityRecord* entity) { Steps().DrawTreeEntity(entity); };
        // The entity is dropped here, so a step sees only surface and instances; the base step
        // passes null in its place.
        ports.drawQueuedItem = [](geometry::SurfaceRecord* surface, scene::EntityRecord*, InstanceGroup* instances) {
            Steps().DrawQueuedItem(surface, instances);
        };
        ports.releaseInstanceGroup = [](InstanceGroup* instances) { Steps().ReleaseInstanceGroup(instances); };
        ports.itemTextureImages = [](const RenderItem& item, std::array<geometry::TextureImage*, 8>& images) {
            Steps().ItemTextureImages(item, images);
        };
        ports.textureImageKeys = [](geometry::TextureImage* image, std::int32_t& first, std::uint32_t& second) {
            Steps().TextureImageKeys(image, first, second);
        };
        ports.stepGroupEffect = [](geometry::ShaderHandle* shader) { return Steps().StepGroupEffect(shader); };
    }
    // Installed last, once the table is complete.
    SetRendererPorts(ports);
}

}  // namespace orv::render::core::test
