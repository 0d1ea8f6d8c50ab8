#pragma once
// An entity jointed to its parent: the SetEntConstraintKind core and the parameter setters, which
// keep their values in the entity's ConstraintRecord so that a rebuilt constraint (a kind change,
// a body rebuild of either side) gets them again. Every core takes a recursive flag: set, it is
// applied first to every child (recursively), then to the entity. A non-finite float value is
// refused: nothing in the subtree changes.
#include <cstdint>

#include "physics/core/executor_ports.h"
#include "physics/joints/constraint_record.h"
#include "physics/joints/ports/constraint_ports.h"
#include "scene/entities/entity_record.h"

namespace orv::physics {

// The entity's record (null: none yet).
ConstraintRecord* EntConstraintRecord(const scene::EntityRecord& entity);
// Gives the entity its record when it has none, in the physics world of its world; with
// `markDirty` marks the parameters changed and queues the record, then refreshes the bodies.
// Null when memory runs out.
ConstraintRecord* AcquireEntConstraint(scene::EntityRecord& entity, bool markDirty);

// Kind 0 takes the constraint away; kinds 1 to 4 are accepted only while the entity has a parent,
// and then give the parent and the entity collision group 32 when they have none (another kind
// counts as 0 for the library, but is stored as given). The accepted kind is kept in the entity.
void ApplyEntConstraintKind(scene::EntityRecord& entity, std::int32_t kind, bool recursive);

// The parameter setters; angles in degrees. Axis 0 x, 1 y, anything else z.
void ApplyEntConeTwistAngularOnly(scene::EntityRecord& entity, std::uint8_t on, bool recursive);
void ApplyEntConeTwistSwingSpan1(scene::EntityRecord& entity, float degrees, bool recursive);
void ApplyEntConeTwistSwingSpan2(scene::EntityRecord& entity, float degrees, bool recursive);
void ApplyEntConeTwistTwistSpan(scene::EntityRecord& entity, float degrees, bool recursive);
void ApplyEntConeTwistSoftness(scene::EntityRecord& entity, float value, bool recursive);
void ApplyEntConeTwistBias(scene::EntityRecord& entity, float value, bool recursive);
void ApplyEntConeTwistRelaxation(scene::EntityRecord& entity, float value, bool recursive);
void ApplyEntDofLinearLimitLow(scene::EntityRecord& entity, std::int32_t axis, float value, bool recursive);
void ApplyEntDofLinearLimitHigh(scene::EntityRecord& entity, std::int32_t axis, float value, bool recursive);
void ApplyEntDofAngularLimitLow(scene::EntityRecord& entity, std::int32_t axis, float degrees, bool recursive);
void ApplyEntDofAngularLimitHigh(scene::EntityRecord& entity, std::int32_t axis, float degrees, bool recursive);
void ApplyEntHingeAngularOnly(scene::EntityRecord& entity, std::uint8_t on, bool recursive);
void ApplyEntHingeLimitLow(scene::EntityRecord& entity, float degrees, bool recursive);
void ApplyEntHingeLimitHigh(scene::EntityRecord& entity, float degrees, bool recursive);
void ApplyEntHingeSoftness(scene::EntityRecord& entity, float value, bool recursive);
void ApplyEntHingeBias(scene::EntityRecord& entity, float value, bool recursive);
void ApplyEntHingeRelaxation(scene::EntityRecord& entity, float value, bool recursive);

// The parameters the getters read: the record's, or the defaults without one (no record is made).
ConstraintParameters EntConstraintParameters(const scene::EntityRecord& entity);
// The DOF axis rule: 0 x, 1 y, anything else (negative values too) z.
int DofAxis(std::int32_t axis);

// The entity's constraint joins `physicsWorld` (null: leaves its world); nothing without a record.
void PostEntConstraintWorld(scene::EntityRecord& entity, xrDiscreteDynamicsWorld* physicsWorld);

// The constraint part of an entity copy: the source's kind, then its parameters through degrees,
// except the cone-twist twist span, which the copy keeps as a new record has it.
void CopyEntConstraint(scene::EntityRecord& copy, const scene::EntityRecord& source);

// What the body lifecycle asks of the constraints (the runtime installs them).
void FillConstraintPorts(ConstraintPorts& ports);
// The executor's constraint passes.
void FillConstraintExecutorPorts(ExecutorPorts& ports);

}  // namespace orv::physics
