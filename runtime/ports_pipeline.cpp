// The ports of the render core and the window frames that the scene renderer fills: the render
// frame, the camera in force, the pending clears, light gathering, the drawing of queued items and
// the texture groups of the passes; the built-in box surface of the occlusion tests.
#include "geometry/primitives/box_surface.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_ports.h"
#include "pipeline/draw/item_prefetch.h"
#include "pipeline/frame/draw_seam.h"
#include "pipeline/frame/window_frame.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/light_gathering.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/shadows/pass_states.h"
#include "pipeline/shadows/volume_preparation.h"
#include "render/core/render_core.h"
#include "render/core/render_state_cache.h"
#include "render/core/renderer_ports.h"
#include "render/facade/device/facade_ports.h"
#include "render/math/matrix_ops.h"
#include "runtime/port_wiring.h"
#include "scene/graph/scene_node.h"
#include "scene/tweening/render_matrix.h"
#include "scene/worlds/world_record.h"

namespace orv::runtime {

// The renderer and facade tables are read back, extended and stored again, which is why
// FillRenderPorts must come first: it stores a fresh facade table and would wipe the members added
// here. The draw table is started afresh, so FillEffectPorts, which adds its own draw members to
// it, has to come later.
void FillPipelinePorts() {
    render::core::RendererPorts renderer = render::core::GetRendererPorts();
    renderer.renderFrameNumber = &pipeline::RenderFrameNumber;
    // A cached light without an entity has no place of its own and gets the identity matrix. The
    // entity port below has no such fallback and needs a non-null entity.
    renderer.lightRenderMatrix = [](const render::core::CacheLight& light) -> render::Matrix4x4 {
        return light.entity != nullptr ? scene::ComputeEntRenderMatrix(*light.entity) : render::IdentityMatrix4x4();
    };
    renderer.entityRenderMatrix = [](scene::EntityRecord* entity) -> render::Matrix4x4 {
        return scene::ComputeEntRenderMatrix(*entity);
    };
    renderer.currentProjection = [] { return pipeline::Renderer().matrices.slots[render::core::kCameraProjection]; };
    // Copies every camera slot by value together with the camera state serial, so later camera
    // changes do not alter a snapshot already taken.
    renderer.currentCamera = [] {
        render::core::CameraSnapshot snapshot;
        snapshot.frameStamp = pipeline::CameraStateSerial();
        for (int i = 0; i < render::core::kCameraSlots; ++i)
            snapshot.matrices[i] = pipeline::Renderer().matrices.slots[i];
        return snapshot;
    };
    // Puts a snapshot's matrices back into the renderer. All slots are written before
    // ApplyDrawCamera runs, so it never works with a mix of two cameras. The snapshot's frameStamp
    // is not restored.
    renderer.makeCameraCurrent = [](const render::core::CameraSnapshot& camera) {
        for (int i = 0; i < render::core::kCameraSlots; ++i)
            pipeline::Renderer().matrices.slots[i] = camera.matrices[i];
        pipeline::ApplyDrawCamera();
    };
    // Hands out the renderer's own pending request, not a copy: what the render core writes
    // through the pointer changes the shared state.
    renderer.pendingClearRequest = []() -> render::core::ClearRequest* { return &pipeline::Renderer().pending; };
    // Without a group nothing happens at all: the z index and the lights gathered earlier stay as
    // they were.
    renderer.gatherLights = [](scene::WorldGroup* group, std::uintptr_t z) {
        if (group == nullptr) return;
        // GatherLights takes only the group, so the z index travels through the shared gathering
        // state and must be stored before the call. The cast keeps the low 32 bits as a signed
        // number: a value with all bits set becomes -1.
        pipeline::GatheredLights().zIndex = static_cast<std::int32_t>(z);
        pipeline::GatherLights(*group);
    };
    renderer.clearCurrentItem = [] { pipeline::MakeItemCurrent(nullptr, nullptr, nullptr); };
    renderer.drawTreeEntity = [](scene::EntityRecord* entity) { pipeline::DrawOrderTreeEntity(*entity); };
    renderer.drawQueuedItem = &pipeline::DrawQueuedRenderItem;
    renderer.drawGroupItem = &pipeline::DrawEffectGroupItem;
    renderer.warmQueuedItem = &pipeline::WarmQueuedItem;
    renderer.releaseInstanceGroup = &pipeline::ReleaseInstanceGroup;
    renderer.itemTextureImages = &pipeline::ItemTextureImages;
    renderer.textureImageKeys = &pipeline::TextureImageKeys;
    renderer.prepareBoxSurface = &geometry::PrepareBoxSurface;
    renderer.countTriangles = &pipeline::AddTrianglesRendered;
    // The shadow world is dereferenced unchecked, so callers must pass one. The z value is
    // narrowed to a signed 32-bit number as in gatherLights.
    renderer.prepareEntitiesForPass = [](render::core::RenderPass& pass, scene::WorldRecord* shadowWorld,
                                         std::uintptr_t z) {
        pipeline::PrepareEntitiesForPass(pass, *shadowWorld, static_cast<std::int32_t>(z));
    };
    // The pass is ignored: the reset is the same whichever pass asks for it.
    renderer.resetRenderStateCacheToPassDefaults = [](render::core::RenderPass&) { pipeline::ResetRenderStateCache(); };
    renderer.resetPassStates = &pipeline::ResetPassStates;
    render::core::SetRendererPorts(renderer);

    pipeline::DrawPorts draw;
    // Calls the same function as entityRenderMatrix above but drops the matrix it returns, since
    // this port hands nothing back to the item draw.
    draw.refreshRenderMatrix = [](scene::EntityRecord& entity) { scene::ComputeEntRenderMatrix(entity); };
    pipeline::SetDrawPorts(draw);

    // Starts from the table that FillRenderPorts stored, so the device reset and viewport members
    // set there survive beside the frame members added here.
    render::facade::FacadePorts facade = render::facade::GetFacadePorts();
    facade.renderWindowFrame = &pipeline::RenderWindowFrame;
    facade.createBuiltInCubeSurface = &geometry::CreateBuiltInCubeSurface;
    facade.beginRenderFrame = &pipeline::BeginRenderFrame;
    facade.endWindowFrame = &render::core::EndWindowFrame;
    facade.endDrawnFrame = &render::core::EndDrawnFrame;
    render::facade::SetFacadePorts(facade);
}

}  // namespace orv::runtime
