#include "pipeline/frame/draw_seam.h"

#include "pipeline/draw/draw_item.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/frame/frame_state.h"
#include "render/interfaces/legacy_pipeline.h"

namespace orv::pipeline {

namespace {

void DrawCurrentItem() { DrawRenderItem(); }

}  // namespace

void DrawQueuedRenderItem(void* surface, scene::EntityRecord* entity, render::core::LightSet* instances) {
    MakeItemCurrent(static_cast<geometry::SurfaceRecord*>(surface), entity, instances);
    DrawCurrentItem();
}

void DrawOrderTreeEntity(scene::EntityRecord& entity) { DrawTreeEntity(entity, &DrawCurrentItem); }

void ApplyDrawCamera() {
    FrameRenderState& state = Renderer();
    const Matrix4x4* slots = state.matrices.slots;
    SetDrawCamera(state.currentCamera3D, &slots[render::core::kCameraView], &slots[render::core::kCameraProjection]);
    SetDrawCameraMatrices(slots);
    // The camera transforms of the legacy pipeline (the back-end keeps those it uses).
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    if (device == nullptr || device->pipeline == nullptr) return;
    render::Axe::LegacyPipeline& pipeline = *device->pipeline;
    pipeline.SetViewTransform(slots[render::core::kCameraView].m);
    pipeline.SetInverseViewTransform(slots[render::core::kCameraInverseView].m);
    pipeline.SetProjectionTransform(slots[render::core::kCameraProjection].m);
    pipeline.SetInverseProjectionTransform(slots[render::core::kCameraInverseProjection].m);
    pipeline.SetViewProjectionTransform(slots[render::core::kCameraViewProjection].m);
    pipeline.SetInverseViewProjectionTransform(slots[render::core::kCameraInverseViewProjection].m);
}

void ForgetDeviceTransform() { ForgetTransformEntity(); }

void ResetDrawnTriangles() {
    ResetTrianglesRendered();
    PublishDrawnTriangles();
}

void PublishDrawnTriangles() {
    render::facade::Frame().trianglesLastFrame = static_cast<std::int32_t>(TrianglesRenderedCount());
}

}  // namespace orv::pipeline
