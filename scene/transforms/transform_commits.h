#pragma once
// Changes to an entity's transform. Every program-driven change is scaled by the entity's time
// factor and committed: the previous transform is kept once per tick for render tweening, the
// caches are invalidated (transforms.h), the entity is queued for the deferred update and the
// change goes to the rigid body.
#include "scene/entities/entity_record.h"

namespace orv::scene {

// The first ancestor (or the entity) that ignores world time gives 1, one that uses its custom
// time gives that time; otherwise the time scale of the entity's world.
float GetEntTimeFactor(const EntityRecord& entity);

// Move the entity towards the target by its time factor and commit. A rotation target that was
// already converted through a matrix is not normalised again.
void ApplyEntPositionTarget(EntityRecord& entity, Vector3 target);
void ApplyEntRotationTarget(EntityRecord& entity, EulerAngles target, bool converted);
void ApplyEntScaleTarget(EntityRecord& entity, Vector3 target);
void CommitEntPosition(EntityRecord& entity, Vector3 target);
void CommitEntRotation(EntityRecord& entity, EulerAngles target);
void CommitEntScale(EntityRecord& entity, Vector3 target);

void SetEntPosition(EntityRecord& entity, Vector3 position, bool global);
void SetEntRotation(EntityRecord& entity, EulerAngles angles, bool global);
// SetEntPosition then SetEntRotation with the same results, committed once: one time factor, one
// snapshot, one invalidation of the caches and the subtree, one dirty mark.
void SetEntPositionRotation(EntityRecord& entity, Vector3 position, EulerAngles angles, bool global);
// SetEntPositionRotation of an entity without a parent, with the rotation already normalised as
// that function normalises it (EulerRoundTrip): a caller that keeps the normalised angles of a
// rotation that did not change skips the conversion.
void SetEntPositionNormalisedRotation(EntityRecord& entity, Vector3 position, EulerAngles normalised);
// Sets the global position and a global rotation given as a rotation matrix (its upper-left 3x3
// part; the rest is not read), committed once as SetEntPositionRotation commits. A child's
// rotation is the matrix turned into its parent's space, read as angles once: the angles of the
// global rotation, and the matrix made from them again, would only round it twice more. Without a
// parent it is the matrix's angles, normalised.
void SetEntGlobalRotationMatrix(EntityRecord& entity, Vector3 position, const Matrix4x4& rotation);
void SetEntScale(EntityRecord& entity, Vector3 scale);
// Position, rotation and scale taken from a matrix. An axis of zero length (or one that is not
// finite) leaves that axis's scale 0 and takes no rotation from it, so the entity gets finite
// values whatever the matrix holds.
void SetEntTransformFromMatrix(EntityRecord& entity, const Matrix4x4& m, bool global);
void GetEntPosition(EntityRecord& entity, Vector3& out, bool global);
void GetEntRotation(EntityRecord& entity, EulerAngles& out, bool global);

// Makes the current transform the previous one, so nothing is interpolated across the reset.
void ResetEntState(EntityRecord& entity, bool recursive);

}  // namespace orv::scene
