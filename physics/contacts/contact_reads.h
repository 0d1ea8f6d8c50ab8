#pragma once
// Reading an entity's contacts of the previous tick. Every read runs the swap check first; a
// contact number is compared unsigned with the visible count, so a negative number is out of range.
// Entities without a body read as no contacts. A read takes the contact lock while a physics thread
// exists; without one the hook runs on the main thread between its commands, and an uncontended
// take and release were still two locked operations per read.
#include <cstdint>

#include "scene/entities/entity_record.h"

namespace orv::geometry {
struct SurfaceRecord;
}

namespace orv::physics {

std::uint32_t CountContacts(scene::EntityRecord& entity);
// The other entity of contact n; null out of range or once that entity's body is gone.
scene::EntityRecord* GetCollisionHitEnt(scene::EntityRecord& entity, std::int32_t n);
// The touched surface when the other entity is a mesh and the shape part names one of its
// surfaces; else null.
geometry::SurfaceRecord* GetCollisionHitSurface(scene::EntityRecord& entity, std::int32_t n);
std::int32_t GetCollisionHitTriangle(scene::EntityRecord& entity, std::int32_t n);
// Write x, y, z, or leave `out` as it was out of range.
void GetCollisionHitPos(scene::EntityRecord& entity, std::int32_t n, float* out);
void GetCollisionHitNorm(scene::EntityRecord& entity, std::int32_t n, float* out);

}  // namespace orv::physics
