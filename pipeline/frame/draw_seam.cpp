#include "pipeline/frame/draw_seam.h"

#include "pipeline/queue/item_queue.h"
#include "render/facade/frame_state.h"

namespace orv::pipeline {

namespace {

// The drawing of render items (pipeline/draw) is not merged into this build yet: until it is, the
// queued items are made current and nothing is drawn.
void DrawCurrentItem() {}

}  // namespace

void DrawQueuedRenderItem(void* surface, scene::EntityRecord* entity, render::core::LightSet* instances) {
    MakeItemCurrent(static_cast<geometry::SurfaceRecord*>(surface), entity, instances);
    DrawCurrentItem();
}

void DrawOrderTreeEntity(scene::EntityRecord& entity) { DrawTreeEntity(entity, &DrawCurrentItem); }

void ApplyDrawCamera() {}

void ForgetDeviceTransform() {}

void ResetDrawnTriangles() { render::facade::Frame().trianglesLastFrame = 0; }

}  // namespace orv::pipeline
