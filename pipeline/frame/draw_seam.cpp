#include "pipeline/frame/draw_seam.h"

#include "pipeline/draw/draw_item.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "render/facade/frame_state.h"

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
    SetDrawCamera(state.currentCamera3D, &state.matrices.slots[render::core::kCameraView],
                  &state.matrices.slots[render::core::kCameraProjection]);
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
