#pragma once
// The shared steps of the 2D creators after the kind's creator made the entity in the current
// world: the entity moves to the top level of the viewport's 2D world, is shown with its children
// and has its state reset so that the move is not interpolated.
#include "scene/entity_record.h"

namespace orv::scene {

struct ViewportRecord;

// The viewport a 2D creator works in (null: the default viewport), or null when there is none or
// it has no 2D world: the creator then makes nothing.
ViewportRecord* Viewport2DFor(ViewportRecord* viewport);
void PlaceIn2DWorld(EntityRecord& entity, ViewportRecord& viewport);

}  // namespace orv::scene
