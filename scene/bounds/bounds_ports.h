#pragma once
// What the deferred updates ask of the parts built on the entities: the own box of a mesh (its mesh
// data's box) or of a 3D sound (its range box), and the flush of stale surface and mesh-data boxes.
// Each member starts as the fallback that describes "not present": no own box, nothing to flush.
// The runtime fills the members once when it assembles the engine (runtime/ports_scene.cpp).
#include "scene/entities/bounding_block.h"

namespace orv::scene {

struct EntityRecord;

struct BoundsPorts {
    // The entity's own box in the set (kSetMesh: a mesh's box, kSetSound: a 3D sound's range box);
    // false when the entity has none or it is not valid.
    bool (*ownBox)(const EntityRecord& entity, int set,
                   BoundingBoxRecord& out) = [](const EntityRecord&, int, BoundingBoxRecord&) { return false; };
    // Every stale surface box recomputed, then every marked mesh data's box.
    void (*flushGeometryBounds)() = [] {};
};

const BoundsPorts& GetBoundsPorts();
// Installs the ports; BoundsPorts{} puts the fallbacks back.
void SetBoundsPorts(const BoundsPorts& ports);

}  // namespace orv::scene
