#pragma once
// An entity's transform: the local position, rotation and scale with the eight matrices derived
// from them, cached until a change invalidates them. Two dependency counters per entity let a
// change skip subtrees that hold no valid world cache. The changes themselves are committed
// through transform_commits.h.
#include "scene/entities/entity_record.h"

namespace orv::scene {

const Matrix4x4& GetEntWorldMatrix(EntityRecord& entity);
const Matrix4x4& GetEntInverseWorldMatrix(EntityRecord& entity);
const Matrix4x4& GetEntWorldRotationMatrix(EntityRecord& entity);
const Matrix4x4& GetEntInverseWorldRotationMatrix(EntityRecord& entity);
const Matrix4x4& GetEntLocalMatrix(EntityRecord& entity);
const Matrix4x4& GetEntInverseLocalMatrix(EntityRecord& entity);
const Matrix4x4& GetEntLocalRotationMatrix(EntityRecord& entity);
const Matrix4x4& GetEntInverseLocalRotationMatrix(EntityRecord& entity);

// The inverse world matrix and the inverse world rotation together, the same matrices the two
// getters give (formed in the same order when they are not kept): what turning a child's world
// transform into the entity's space reads.
struct InverseWorldMatrices {
    const Matrix4x4& position;
    const Matrix4x4& rotation;
};
InverseWorldMatrices GetEntInverseWorldMatrices(EntityRecord& entity);

// After a rotation change, a reset or a relink: every cache of the entity and the world caches
// of its subtree.
void InvalidateEntLocalCaches(EntityRecord& entity);
void InvalidateEntWorldCaches(EntityRecord& entity);
// After a position or scale change: the local matrices and the position-dependent world caches
// of the subtree. Inline up to the subtree's part, which an entity that no world cache depends on
// (a character, set twice a tick) skips.
void InvalidateEntPositionDependants(EntityRecord& entity);
inline void InvalidateEntPositionCaches(EntityRecord& entity) {
    NoteEntCullChange(entity);
    entity.validCaches &= static_cast<std::uint8_t>(~((1u << kCacheLocal) | (1u << kCacheInverseLocal)));
    if (entity.positionDependants != 0) InvalidateEntPositionDependants(entity);
}
void InvalidateEntWorldPositionCaches(EntityRecord& entity);

}  // namespace orv::scene
