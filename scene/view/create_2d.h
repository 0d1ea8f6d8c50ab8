#pragma once
// The one pattern of every 2D creator: an entity of a kind made straight in the 2D world of a
// viewport instead of the current world. The kind's own creator makes the entity in the current
// world without a parent; the pattern then moves it to the top level of the viewport's 2D world, shows
// it with its children and resets its state so that the move is not interpolated.
#include "scene/entities/entity_record.h"
#include "scene/worlds/world_record.h"

namespace orv::scene {

struct ViewportRecord;

// The 2D world of the viewport (null: the default viewport), or null when there is no viewport or
// it has no 2D world: the creator then makes nothing.
WorldRecord* World2DFor(ViewportRecord* viewport);
// The steps after the kind's creator: the entity goes to the top level of the world (under the
// entity-transform lock, when it is not there yet), is shown with its children, and has its state
// reset.
void PlaceIn2DWorld(EntityRecord& entity, WorldRecord& world);

// The MakePivot2D core: a pivot at the top level of the viewport's 2D world (null: the default
// viewport); null when there is no viewport or it has no 2D world (no pivot is made then).
EntityRecord* CreatePivot2D(ViewportRecord* viewport);

// Makes an entity with make() (the kind's creator in the current world, without a parent; null on
// failure) and places it in the viewport's 2D world. Null without a 2D world (make is not called)
// or when make fails.
template <typename Make>
auto Create2D(ViewportRecord* viewport, Make&& make) -> decltype(make()) {
    WorldRecord* world = World2DFor(viewport);
    if (world == nullptr) return nullptr;
    auto* entity = make();
    if (entity == nullptr) return nullptr;
    PlaceIn2DWorld(*entity, *world);
    return entity;
}

}  // namespace orv::scene
