/*
 * Passes render items to DrawRenderItem and publishes the triangle count. Queued items and
 * order-tree entities hand DrawCurrentItem over as a callback, while effect-group items call it
 * directly. The callback takes no arguments, so the item has to be made current before it runs.
 */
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

void DrawQueuedRenderItem(geometry::SurfaceRecord* surface, scene::EntityRecord* entity,
                          render::core::InstanceGroup* instances) {
    DrawItemSteps(surface, entity, instances, &DrawCurrentItem);
}

void DrawEffectGroupItem(geometry::SurfaceRecord* surface, scene::EntityRecord* entity,
                         render::core::InstanceGroup* instances) {
    MakeItemCurrent(surface, entity, instances);
    DrawCurrentItem();
}

void DrawOrderTreeEntity(scene::EntityRecord& entity) { DrawTreeEntity(entity, &DrawCurrentItem); }

void ResetDrawnTriangles() {
    // Publishing after the reset makes the facade's figure zero as well, not just the running
    // count.
    ResetTrianglesRendered();
    PublishDrawnTriangles();
}

void PublishDrawnTriangles() {
    render::facade::Frame().trianglesLastFrame = static_cast<std::int32_t>(TrianglesRenderedCount());
}

}  // namespace orv::pipeline
