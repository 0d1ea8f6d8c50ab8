/*
 * Turns requests for an entity's joint into changes to its constraint record, which hangs on
 * entity.body.constraint and is made on first need. A new kind is built or retired at once through
 * BuildEntConstraint and RetireConstraint. A parameter is written to the record under the command
 * lock, marked and queued, and reaches the library constraint in the next executor run. Both paths
 * can walk the entity's descendants and end with a body refresh where something changed. The ports
 * at the end hand the same operations to callers that do not know the record type.
 */
#include "physics/joints/entity_constraints.h"

#include <cmath>
#include <mutex>

#include "physics/bodies/body_lifecycle.h"
#include "physics/core/physics_locks.h"
#include "physics/joints/constraint_build.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"
#include "scene/worlds/world_record.h"

namespace orv::physics {
namespace {

// Given to an entity that is to be jointed while its collision group is 0.
inline constexpr std::int32_t kDefaultConstraintGroup = 32;

// Applies `apply` to every descendant (children first, deepest first) when recursive, then to the
// entity.
template <class Apply>
void ForSubtree(scene::EntityRecord& entity, bool recursive, const Apply& apply) {
    // For a root with an arm that has a hand, the order is hand, arm, root.
    if (recursive) scene::ForEachChild(entity, [&](scene::EntityRecord& child) { ForSubtree(child, true, apply); });
    apply(entity);
}

void RefreshScale(scene::EntityRecord& entity) {
    scene::SceneState& state = scene::Scene();
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    // Sets the scale the entity already has, with scaleSync switched on for this call alone and
    // then put back to what it was.
    scene::SetEntScale(entity, entity.scale);
    state.scaleSync = saved;
}

// A group for an entity that takes part in a joint without one; false when it still has none.
bool EnsureCollisionGroup(scene::EntityRecord& entity) {
    if (entity.collisionGroup == 0) {
        ApplyEntCollisionGroup(entity, kDefaultConstraintGroup, false);
        RefreshScale(entity);
    }
    // Tested again because applying the group may have left it at 0; ApplyKind then gives up.
    return entity.collisionGroup != 0;
}

// Must name the same kinds as the test in BuildEntConstraint. With a kind missing there but listed
// here, ApplyKind would rebuild on each call.
bool BuildsConstraint(std::int32_t kind) {
    return kind == kConstraintConeTwist || kind == kConstraintHinge || kind == kConstraintPointToPoint;
}

void ApplyKind(scene::EntityRecord& entity, std::int32_t kind) {
    ConstraintRecord* record = EntConstraintRecord(entity);
    if (kind == kConstraintNone) {
        if (record != nullptr) {
            // The record itself stays with its parameters, so a joint made later starts from the
            // same settings.
            RetireConstraint(*record);
            PostEntBodyRefresh(entity, true);
        }
        entity.body.constraintKind = 0;
        return;
    }
    scene::EntityRecord* parent = entity.Parent();
    // Without a parent there is nothing to joint to, and the kind stored before is left as it was.
    if (parent == nullptr) return;
    // Both ends need a group; if either has none, the call ends before any record is made or
    // changed here.
    if (!EnsureCollisionGroup(*parent) || !EnsureCollisionGroup(entity)) return;
    record = EntConstraintRecord(entity);  // the group's body build may have made it
    if (record == nullptr) {
        // No change mark is needed, as the build applies the parameters itself.
        record = AcquireEntConstraint(entity, false);
        if (record == nullptr) return;
        BuildEntConstraint(*record, entity, kind);
    } else if (record->kind != kind || (BuildsConstraint(kind) && record->constraint == nullptr)) {
        // Also the same kind again when an earlier build found no bodies to join.
        BuildEntConstraint(*record, entity, kind);
    }
    // Stored also when no body was found on one side, so that applying the kind again can finish
    // the joint and a copy of the entity can take it over.
    entity.body.constraintKind = kind;
}

// A parameter setter: the value is stored under the command lock before the record is marked
// changed, so the executor never applies the old value and clears the mark for the new one.
template <class Write>
void SetParameter(scene::EntityRecord& entity, bool recursive, const Write& write) {
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        {
            // Held for one entity at a time and released before its refresh is posted, not kept
            // for the whole walk.
            std::lock_guard command(CommandLock());
            ConstraintRecord* record = AcquireEntConstraint(e, false);
            // Leaves only this entity's turn: when no record could be made, the walk goes on with
            // the others.
            if (record == nullptr) return;
            write(record->parameters);
            record->flags |= kConstraintParametersChanged;
            QueueConstraintRecord(*record);
        }
        PostEntBodyRefresh(e, true);
    });
}

template <class Write>
void SetFloatParameter(scene::EntityRecord& entity, float value, bool recursive, const Write& write) {
    // NaN or an infinity ends the call before the walk, so no record is made, changed or queued
    // for it.
    if (!std::isfinite(value)) return;
    SetParameter(entity, recursive, [&](ConstraintParameters& p) { write(p, value); });
}

}  // namespace

// Keeps the index within x, y and z whatever the caller passes: -1 and 7 both give 2, and the
// unused fourth word is not reached.
int DofAxis(std::int32_t axis) { return axis == 0 ? 0 : axis == 1 ? 1 : 2; }

// Null until a record has been acquired, and again after releaseEntConstraint.
ConstraintRecord* EntConstraintRecord(const scene::EntityRecord& entity) {
    return static_cast<ConstraintRecord*>(entity.body.constraint);
}

ConstraintRecord* AcquireEntConstraint(scene::EntityRecord& entity, bool markDirty) {
    ConstraintRecord* record = EntConstraintRecord(entity);
    if (record == nullptr) {
        scene::WorldRecord* world = scene::WorldRecordOf(entity);
        // An entity outside any world gets a record with no world; a later build or world change
        // fills it in.
        record = NewConstraintRecord(world != nullptr ? world->physicsWorld : nullptr);
        if (record == nullptr) return nullptr;
        entity.body.constraint = record;
    }
    // For callers that want the current parameters applied again without writing one.
    if (markDirty) {
        {
            std::lock_guard command(CommandLock());
            record->flags |= kConstraintParametersChanged;
            QueueConstraintRecord(*record);
        }
        PostEntBodyRefresh(entity, true);
    }
    return record;
}

// ApplyKind runs on its own for each entity, so a descendant that cannot be jointed does not stop
// the rest.
void ApplyEntConstraintKind(scene::EntityRecord& entity, std::int32_t kind, bool recursive) {
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) { ApplyKind(e, kind); });
}

// The byte is stored unchanged and turned into a yes or no when the constraint is set up.
void ApplyEntConeTwistAngularOnly(scene::EntityRecord& entity, std::uint8_t on, bool recursive) {
    SetParameter(entity, recursive, [&](ConstraintParameters& p) { p.coneAngularOnly = on; });
}
void ApplyEntConeTwistSwingSpan1(scene::EntityRecord& entity, float degrees, bool recursive) {
    // Converted before it is stored, so the record holds radians: 45 is kept as about 0.7854.
    SetFloatParameter(entity, degrees, recursive,
                      [](ConstraintParameters& p, float v) { p.coneSwingSpan1 = v * kDegreesToRadians; });
}
void ApplyEntConeTwistSwingSpan2(scene::EntityRecord& entity, float degrees, bool recursive) {
    SetFloatParameter(entity, degrees, recursive,
                      [](ConstraintParameters& p, float v) { p.coneSwingSpan2 = v * kDegreesToRadians; });
}
void ApplyEntConeTwistTwistSpan(scene::EntityRecord& entity, float degrees, bool recursive) {
    SetFloatParameter(entity, degrees, recursive,
                      [](ConstraintParameters& p, float v) { p.coneTwistSpan = v * kDegreesToRadians; });
}
void ApplyEntConeTwistSoftness(scene::EntityRecord& entity, float value, bool recursive) {
    SetFloatParameter(entity, value, recursive, [](ConstraintParameters& p, float v) { p.coneSoftness = v; });
}
void ApplyEntConeTwistBias(scene::EntityRecord& entity, float value, bool recursive) {
    SetFloatParameter(entity, value, recursive, [](ConstraintParameters& p, float v) { p.coneBias = v; });
}
void ApplyEntConeTwistRelaxation(scene::EntityRecord& entity, float value, bool recursive) {
    SetFloatParameter(entity, value, recursive, [](ConstraintParameters& p, float v) { p.coneRelaxation = v; });
}
void ApplyEntDofLinearLimitLow(scene::EntityRecord& entity, std::int32_t axis, float value, bool recursive) {
    // Mapped once, before the walk, and captured by value, so all entities reached write the same
    // component.
    const int a = DofAxis(axis);
    SetFloatParameter(entity, value, recursive, [a](ConstraintParameters& p, float v) { p.dofLinearLow[a] = v; });
}
void ApplyEntDofLinearLimitHigh(scene::EntityRecord& entity, std::int32_t axis, float value, bool recursive) {
    const int a = DofAxis(axis);
    SetFloatParameter(entity, value, recursive, [a](ConstraintParameters& p, float v) { p.dofLinearHigh[a] = v; });
}
void ApplyEntDofAngularLimitLow(scene::EntityRecord& entity, std::int32_t axis, float degrees, bool recursive) {
    const int a = DofAxis(axis);
    SetFloatParameter(entity, degrees, recursive,
                      [a](ConstraintParameters& p, float v) { p.dofAngularLow[a] = v * kDegreesToRadians; });
}
void ApplyEntDofAngularLimitHigh(scene::EntityRecord& entity, std::int32_t axis, float degrees, bool recursive) {
    const int a = DofAxis(axis);
    SetFloatParameter(entity, degrees, recursive,
                      [a](ConstraintParameters& p, float v) { p.dofAngularHigh[a] = v * kDegreesToRadians; });
}
void ApplyEntHingeAngularOnly(scene::EntityRecord& entity, std::uint8_t on, bool recursive) {
    SetParameter(entity, recursive, [&](ConstraintParameters& p) { p.hingeAngularOnly = on; });
}
void ApplyEntHingeLimitLow(scene::EntityRecord& entity, float degrees, bool recursive) {
    // Stored without normalising or comparing it with the high limit, so the two can be set in
    // either order.
    SetFloatParameter(entity, degrees, recursive,
                      [](ConstraintParameters& p, float v) { p.hingeLow = v * kDegreesToRadians; });
}
void ApplyEntHingeLimitHigh(scene::EntityRecord& entity, float degrees, bool recursive) {
    SetFloatParameter(entity, degrees, recursive,
                      [](ConstraintParameters& p, float v) { p.hingeHigh = v * kDegreesToRadians; });
}
void ApplyEntHingeSoftness(scene::EntityRecord& entity, float value, bool recursive) {
    SetFloatParameter(entity, value, recursive, [](ConstraintParameters& p, float v) { p.hingeSoftness = v; });
}
void ApplyEntHingeBias(scene::EntityRecord& entity, float value, bool recursive) {
    SetFloatParameter(entity, value, recursive, [](ConstraintParameters& p, float v) { p.hingeBias = v; });
}
void ApplyEntHingeRelaxation(scene::EntityRecord& entity, float value, bool recursive) {
    SetFloatParameter(entity, value, recursive, [](ConstraintParameters& p, float v) { p.hingeRelaxation = v; });
}

// Returned by value: the caller may keep the result after the record is gone, and changing it does
// not alter the joint.
ConstraintParameters EntConstraintParameters(const scene::EntityRecord& entity) {
    const ConstraintRecord* record = EntConstraintRecord(entity);
    return record != nullptr ? record->parameters : ConstraintParameters{};
}

void PostEntConstraintWorld(scene::EntityRecord& entity, xrDiscreteDynamicsWorld* physicsWorld) {
    // Without a record there is no joint to move, and none is made.
    if (ConstraintRecord* record = EntConstraintRecord(entity)) PostConstraintWorld(*record, physicsWorld);
}

void CopyEntConstraint(scene::EntityRecord& copy, const scene::EntityRecord& source) {
    const std::int32_t kind = source.body.constraintKind;
    // A source without a joint hands nothing on, not even parameters set on its record.
    if (kind == kConstraintNone) return;
    // The kind goes first. If the copy has no parent yet the kind is not taken, but the step below
    // still gives it a record with the parameters.
    ApplyEntConstraintKind(copy, kind, false);
    const ConstraintParameters carried = CarriedConstraintParameters(EntConstraintParameters(source));
    SetParameter(copy, false, [&](ConstraintParameters& p) {
        // The copy keeps its own twist span, 180 degrees on a fresh record: a source with 30 gives
        // a copy with 180, while the other parameters are carried over.
        const float twistSpan = p.coneTwistSpan;
        p = carried;
        p.coneTwistSpan = twistSpan;
    });
}

void FillConstraintPorts(ConstraintPorts& ports) {
    ports.applyEntConstraintKind = [](scene::EntityRecord& entity, std::int32_t kind) {
        ApplyEntConstraintKind(entity, kind, false);
    };
    ports.retireEntConstraints = [](scene::EntityRecord& entity) {
        // A child's joint uses this entity's body as body A, so the children's constraints must go
        // along with the entity's own. Direct children are enough, since a joint spans one parent
        // and one child.
        scene::ForEachChild(entity, [](scene::EntityRecord& child) {
            if (ConstraintRecord* record = EntConstraintRecord(child)) RetireConstraint(*record);
        });
        if (ConstraintRecord* record = EntConstraintRecord(entity)) RetireConstraint(*record);
    };
    ports.postEntConstraintWorld = &PostEntConstraintWorld;
    ports.releaseEntConstraint = [](scene::EntityRecord& entity) {
        DestroyConstraintRecord(EntConstraintRecord(entity));
        // Cleared in any case: the record has either been freed already or belongs to the executor
        // until it is.
        entity.body.constraint = nullptr;
    };
}

void FillConstraintExecutorPorts(ExecutorPorts& ports) {
    // ProcessConstraintRecords has to run before FinishConstraintRecords, which empties the list
    // without looking at the destroy, retire or world-change flags.
    ports.processConstraintRecords = [] { ProcessConstraintRecords(); };
    ports.finishConstraintRecords = [] { FinishConstraintRecords(); };
}

}  // namespace orv::physics
