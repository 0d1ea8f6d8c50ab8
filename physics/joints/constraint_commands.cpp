// The constraint commands: the kind and the cone-twist, six-degree-of-freedom and hinge
// parameters. Setters give the entity its constraint record on first use; getters read the record,
// or the defaults without one, and never make one. Angles are given and returned in degrees.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/constraints.h"
#include "physics/joints/entity_constraints.h"

namespace orv::cmd {
namespace {

using physics::ConstraintParameters;
using physics::kRadiansToDegrees;

// The handle is dereferenced at once, so a command needs the handle of an existing entity.
scene::EntityRecord& Ent(std::uintptr_t handle) { return *FromHandle<scene::EntityRecord>(handle); }
// Any non-zero value counts as true, -1 included.
bool Truth(std::int32_t flag) { return flag != 0; }
// Returns a copy of the whole parameter set, from which a getter picks one field.
ConstraintParameters Read(std::uintptr_t handle) { return physics::EntConstraintParameters(Ent(handle)); }
// The single-precision factor the getters read angles back with.
float Degrees(float radians) { return radians * kRadiansToDegrees; }

}  // namespace

// Kind 0 takes the joint away. With recursive set, the descendants get the kind before the entity
// does.
void SetEntConstraintKind(std::uintptr_t entity, std::int32_t kind, std::int32_t recursive) {
    physics::ApplyEntConstraintKind(Ent(entity), kind, Truth(recursive));
}
// Reads the kind kept with the entity's body, not the one in the record: the record's kind falls
// back to 0 when its constraint is retired, while this one stays until a kind is applied again.
std::int32_t GetEntConstraintKind(std::uintptr_t entity) { return Ent(entity).body.constraintKind; }

// The flag is cut to its low byte and stored as it is, so 2 reads back as 2 and still counts as on
// when the constraint is set up.
void SetEntConeTwistConstraintAngularOnly(std::uintptr_t entity, std::int32_t on, std::int32_t recursive) {
    physics::ApplyEntConeTwistAngularOnly(Ent(entity), static_cast<std::uint8_t>(on), Truth(recursive));
}
// The second argument plays no part.
std::int32_t GetEntConeTwistConstraintAngularOnly(std::uintptr_t entity, std::int32_t /*unused*/) {
    return Read(entity).coneAngularOnly;
}
// Stored in radians: 90 becomes about 1.5708. A value that is not finite is dropped before any
// entity is touched, as with the other float setters here.
void SetEntConeTwistConstraintSwingSpan1(std::uintptr_t entity, float degrees, std::int32_t recursive) {
    physics::ApplyEntConeTwistSwingSpan1(Ent(entity), degrees, Truth(recursive));
}
// The angle has gone through two single-precision factors by now, so the result can differ from
// the value set in its last digits. An entity without a record gives about 180.
float GetEntConeTwistConstraintSwingSpan1(std::uintptr_t entity) { return Degrees(Read(entity).coneSwingSpan1); }
void SetEntConeTwistConstraintSwingSpan2(std::uintptr_t entity, float degrees, std::int32_t recursive) {
    physics::ApplyEntConeTwistSwingSpan2(Ent(entity), degrees, Truth(recursive));
}
float GetEntConeTwistConstraintSwingSpan2(std::uintptr_t entity) { return Degrees(Read(entity).coneSwingSpan2); }
// The twist span is the one cone-twist value that CopyEntConstraint does not hand on to a copy.
void SetEntConeTwistConstraintTwistSpan(std::uintptr_t entity, float degrees, std::int32_t recursive) {
    physics::ApplyEntConeTwistTwistSpan(Ent(entity), degrees, Truth(recursive));
}
float GetEntConeTwistConstraintTwistSpan(std::uintptr_t entity) { return Degrees(Read(entity).coneTwistSpan); }
// Softness, bias and relaxation have no unit to convert: they are stored and returned as given.
void SetEntConeTwistConstraintSoftness(std::uintptr_t entity, float value, std::int32_t recursive) {
    physics::ApplyEntConeTwistSoftness(Ent(entity), value, Truth(recursive));
}
float GetEntConeTwistConstraintSoftness(std::uintptr_t entity) { return Read(entity).coneSoftness; }
void SetEntConeTwistConstraintBias(std::uintptr_t entity, float value, std::int32_t recursive) {
    physics::ApplyEntConeTwistBias(Ent(entity), value, Truth(recursive));
}
float GetEntConeTwistConstraintBias(std::uintptr_t entity) { return Read(entity).coneBias; }
void SetEntConeTwistConstraintRelaxation(std::uintptr_t entity, float value, std::int32_t recursive) {
    physics::ApplyEntConeTwistRelaxation(Ent(entity), value, Truth(recursive));
}
float GetEntConeTwistConstraintRelaxation(std::uintptr_t entity) { return Read(entity).coneRelaxation; }

// Axis 0 is x and 1 is y; any other number means z. Linear limits are not scaled.
void SetEntDofConstraintLinearLimitLow(std::uintptr_t entity, std::int32_t axis, float value, std::int32_t recursive) {
    physics::ApplyEntDofLinearLimitLow(Ent(entity), axis, value, Truth(recursive));
}
float GetEntDofConstraintLinearLimitLow(std::uintptr_t entity, std::int32_t axis) {
    // The getter maps the axis just as the setter does, so a value set with axis 7 is found again
    // with 7 or with 2.
    return Read(entity).dofLinearLow[physics::DofAxis(axis)];
}
void SetEntDofConstraintLinearLimitHigh(std::uintptr_t entity, std::int32_t axis, float value, std::int32_t recursive) {
    physics::ApplyEntDofLinearLimitHigh(Ent(entity), axis, value, Truth(recursive));
}
float GetEntDofConstraintLinearLimitHigh(std::uintptr_t entity, std::int32_t axis) {
    return Read(entity).dofLinearHigh[physics::DofAxis(axis)];
}
// Angular limits are kept in radians and start at -10 and 10 degrees. These limits live in the
// record alone: ApplyConstraintParameters passes only cone-twist and hinge values to the library.
void SetEntDofConstraintAngularLimitLow(std::uintptr_t entity, std::int32_t axis, float degrees,
                                        std::int32_t recursive) {
    physics::ApplyEntDofAngularLimitLow(Ent(entity), axis, degrees, Truth(recursive));
}
float GetEntDofConstraintAngularLimitLow(std::uintptr_t entity, std::int32_t axis) {
    return Degrees(Read(entity).dofAngularLow[physics::DofAxis(axis)]);
}
void SetEntDofConstraintAngularLimitHigh(std::uintptr_t entity, std::int32_t axis, float degrees,
                                         std::int32_t recursive) {
    physics::ApplyEntDofAngularLimitHigh(Ent(entity), axis, degrees, Truth(recursive));
}
float GetEntDofConstraintAngularLimitHigh(std::uintptr_t entity, std::int32_t axis) {
    return Degrees(Read(entity).dofAngularHigh[physics::DofAxis(axis)]);
}

// Like the cone-twist flag, this keeps the low byte and is tested against zero when applied.
void SetEntHingeConstraintAngularOnly(std::uintptr_t entity, std::int32_t on, std::int32_t recursive) {
    physics::ApplyEntHingeAngularOnly(Ent(entity), static_cast<std::uint8_t>(on), Truth(recursive));
}
std::int32_t GetEntHingeConstraintAngularOnly(std::uintptr_t entity) { return Read(entity).hingeAngularOnly; }
// The angle is stored as given and normalised only on its way into the hinge: 270 reads back as
// about 270, while the hinge gets -90.
void SetEntHingeConstraintLimitLow(std::uintptr_t entity, float degrees, std::int32_t recursive) {
    physics::ApplyEntHingeLimitLow(Ent(entity), degrees, Truth(recursive));
}
float GetEntHingeConstraintLimitLow(std::uintptr_t entity) { return Degrees(Read(entity).hingeLow); }
// Low and high are set one by one and not compared here; how the pair works is decided when
// ApplyConstraintParameters passes both to the hinge.
void SetEntHingeConstraintLimitHigh(std::uintptr_t entity, float degrees, std::int32_t recursive) {
    physics::ApplyEntHingeLimitHigh(Ent(entity), degrees, Truth(recursive));
}
float GetEntHingeConstraintLimitHigh(std::uintptr_t entity) { return Degrees(Read(entity).hingeHigh); }
// Without a record the getters give 0.7 for softness, 0.3 for bias and 0.5 for relaxation.
void SetEntHingeConstraintSoftness(std::uintptr_t entity, float value, std::int32_t recursive) {
    physics::ApplyEntHingeSoftness(Ent(entity), value, Truth(recursive));
}
float GetEntHingeConstraintSoftness(std::uintptr_t entity) { return Read(entity).hingeSoftness; }
void SetEntHingeConstraintBias(std::uintptr_t entity, float value, std::int32_t recursive) {
    physics::ApplyEntHingeBias(Ent(entity), value, Truth(recursive));
}
float GetEntHingeConstraintBias(std::uintptr_t entity) { return Read(entity).hingeBias; }
void SetEntHingeConstraintRelaxation(std::uintptr_t entity, float value, std::int32_t recursive) {
    physics::ApplyEntHingeRelaxation(Ent(entity), value, Truth(recursive));
}
float GetEntHingeConstraintRelaxation(std::uintptr_t entity) { return Read(entity).hingeRelaxation; }

}  // namespace orv::cmd
