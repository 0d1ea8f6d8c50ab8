#pragma once
// The kind destroys of bones and listeners, for the scene steps the runtime assembles.
#include "scene/entities/entity_record.h"

namespace orv::scene {

// Destroys a bone or a listener; false for any other kind.
bool DestroyBoneKindEntity(EntityRecord& entity);

}  // namespace orv::scene
