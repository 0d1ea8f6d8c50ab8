#pragma once
// Where the window frames hand work to the drawing of render items: the item to draw and the
// camera it is drawn for.
#include <cstdint>

#include "pipeline/queue/camera_setup.h"

namespace orv::geometry {
struct SurfaceRecord;
}
namespace orv::render::core {
struct InstanceGroup;
}
namespace orv::scene {
struct EntityRecord;
}

namespace orv::pipeline {

// Draws the queued item: the surface with the entity's matrices and those of its instance group,
// once per drawing step of the surface's effect (once when it has none).
void DrawQueuedRenderItem(geometry::SurfaceRecord* surface, scene::EntityRecord* entity,
                          render::core::InstanceGroup* instances);
// Draws an item of an effect group once, with the pass the group's effect has been stepped to.
void DrawEffectGroupItem(geometry::SurfaceRecord* surface, scene::EntityRecord* entity,
                         render::core::InstanceGroup* instances);
// Draws every surface of an entity filed whole into an order tree.
void DrawOrderTreeEntity(scene::EntityRecord& entity);
// The frame's drawn-triangle count back to 0 (the start of a render frame), and the count so far
// handed to GetTrisRendered (after each window).
void ResetDrawnTriangles();
void PublishDrawnTriangles();

}  // namespace orv::pipeline
