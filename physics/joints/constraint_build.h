#pragma once
// The library constraint of an entity's record, built on the main thread between its parent's
// body (A) and its own (B), with the joint at the parent's origin.
#include <cstdint>

#include "physics/joints/constraint_record.h"
#include "scene/entities/entity_record.h"

namespace orv::physics {

// Replaces the record's constraint by one of `kind` (kinds outside 1..4 count as 0; kinds 0 and 2
// build nothing) and queues the record; the step and command locks are held for the whole build.
// Without a body on either side the record keeps its kind and has no constraint.
void BuildEntConstraint(ConstraintRecord& record, scene::EntityRecord& entity, std::int32_t kind);

// The pivots and axis of a joint at body A's origin, in each body's own space.
struct JointGeometry {
    btVector3 pivotA, pivotB, axisA, axisB;
};
JointGeometry EntJointGeometry(scene::EntityRecord& entity, scene::EntityRecord& parent);
// Frames A and B as the library's hinge makes them from pivots and axes (the axis as the third
// basis column, the first two from body A's world basis, frame B's basis carried by the shortest
// arc from axis A to axis B). Reads body A's transform: step lock held.
void HingeFrames(btRigidBody& bodyA, btRigidBody& bodyB, const JointGeometry& joint, btTransform& frameA,
                 btTransform& frameB);

// A refresh for the entity's body once per frame, and, with `recursive`, for the children that
// carry physics, so that jointed bodies wake.
void PostEntBodyRefresh(scene::EntityRecord& entity, bool recursive);

}  // namespace orv::physics
