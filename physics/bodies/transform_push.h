#pragma once
// Program-set transforms and scales pushed from an entity to its body (the other way from the
// copy-back, copy_back.h).
#include "render/math/math_types.h"
#include "scene/entities/entity_record.h"

namespace orv::physics {

// A program-set position or rotation moves the body there at once (under the step lock) and clears
// its linear velocity or its angular velocity; a character's position is requested as a sweep
// instead, and its rotation is not pushed.
void PushTransformToBody(scene::EntityRecord& entity, bool isPosition);
// The scale the entity's shapes take, posted to the body.
void PushScaleToShapes(scene::EntityRecord& entity, const render::Vector3& scale);

}  // namespace orv::physics
