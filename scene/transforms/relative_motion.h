#pragma once
// Moving and turning an entity relative to where it is: along its own axes, by a vector, about its
// own, its parent's or the world's axes, pointing one of its axes along a direction, and orbiting
// about the centre and axis it stores. Every one ends in the target and commit steps, so each is
// scaled by the entity's time factor.
#include <cstdint>

#include "scene/entities/entity_record.h"

namespace orv::scene {

// The forward, right and up axes turned by the local rotation, rebuilt when invalid.
void UpdateEntMoveAxes(EntityRecord& entity);

void MoveEntCore(EntityRecord& entity, Vector3 v);
void TranslateEntCore(EntityRecord& entity, Vector3 v, bool global);
void TurnEntCore(EntityRecord& entity, EulerAngles angles);
void TurnEntLocalCore(EntityRecord& entity, EulerAngles angles, bool global, bool parentAxes);
// Turns the entity's axis (1 x, 2 y, 3 z; 0 counts as 1, above 3 as 3) towards the world direction
// d by the fraction rate (nothing for rate <= 0 or NaN, 1 above 1), by Euler blending or, with
// orbit, by a turn about the axis that is perpendicular to both.
void AlignEntCore(EntityRecord& entity, Vector3 d, std::int32_t axis, float rate, bool orbit);
void AlignEntToEntCore(EntityRecord& entity, EntityRecord* other, std::int32_t axis, float rate, bool orbit);
// The PointEnt core: the direction from the entity's world position to the point.
void PointEntCore(EntityRecord& entity, Vector3 point, std::int32_t axis, float rate, bool orbit);
void PointEntAtEntCore(EntityRecord& entity, EntityRecord* other, std::int32_t axis, float rate, bool orbit);
void OrbitEntCore(EntityRecord& entity, float angle);

void SetEntOrbitCenterCore(EntityRecord& entity, Vector3 centre, bool global);
void UpdateEntOrbitAxis(EntityRecord& entity, Vector3 axis, bool global);
void GetEntOrbitCenterPoint(EntityRecord& entity, Vector3& out, bool global);
void GetEntOrbitAxisVector(EntityRecord& entity, Vector3& out, bool global);

}  // namespace orv::scene
