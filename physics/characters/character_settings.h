#pragma once
// The character settings of an entity: stored in the entity and, while it has them, copied into
// its body (gravity factor) and its sweep context (maximum slope, response). Recursive forms apply
// to every descendant first. Non-finite values are refused.
#include <cstdint>

#include "scene/entities/entity_record.h"

namespace orv::physics {

void ApplyEntCharacterGravityFactor(scene::EntityRecord& entity, float factor, bool recursive);
void ApplyEntCharacterMaxSlope(scene::EntityRecord& entity, float degrees, bool recursive);
void ApplyEntCharacterResponse(scene::EntityRecord& entity, std::int32_t mode, bool recursive);
void ApplyEntRadius(scene::EntityRecord& entity, const render::Vector3& radius, bool recursive);

}  // namespace orv::physics
