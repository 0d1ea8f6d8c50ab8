#pragma once
// Between the step and the main thread: moved bodies' transforms copied into their entities (the
// other way, program-set transforms pushed to the bodies, is transform_push.h).
#include <cstdint>

#include "scene/entities/entity_record.h"

namespace orv::physics {

// The next entity of the physics-moved list, taken off it; null when the list is empty. The
// caller holds the entity transform lock.
scene::EntityRecord* TakeTransformedEntity();
// Reads back an entry's normalised rotation from its matrix (EulerRoundTrip of its MatrixToEuler),
// for an entity without a parent. Entity transform lock held: the step fills an entry this way on a physics thread, the
// copy-back on the main thread.
void ReadBackEntryRotations(scene::PhysicsDoubleBuffer& buffer, std::uint32_t index);
// Gives entry `to` the normalised rotation of entry `from` and whether it is filled: for entries whose
// rotation rows are the same bits. Entity transform lock held.
void CopyEntryRotations(scene::PhysicsDoubleBuffer& buffer, std::uint32_t from, std::uint32_t to);
// Sets the entity's global position and rotation from its current buffer when that is valid and
// the entity does not move by sweeps: a child's from the entry's matrix, an entity without a
// parent's from the entry's normalised rotation, read back first when the step left the matrix alone. The
// caller holds the entity transform lock.
void ApplyBodyTransform(scene::EntityRecord& entity);

// Takes the moved entities off the physics-moved list in order and applies each (one loop, without
// a call through the engine for each). The caller holds the entity transform lock.
void ApplyTransformedEntities();

}  // namespace orv::physics
