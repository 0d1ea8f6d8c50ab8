/*
 * Makes the Bullet constraint that joins an entity's body to the body of its parent.
 * BuildEntConstraint retires what the record held, works out the joint geometry from the two
 * entities' matrices, creates the constraint in the shared pool and queues the record, whose
 * constraint joins its world later in an executor pass. The parent is body A and the entity body B
 * throughout. The build runs under the step lock and then the command lock; the refresh that wakes
 * the bodies follows once the build has let them go.
 */
#include "physics/joints/constraint_build.h"

#include <mutex>

#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/core/physics_locks.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"
#include "scene/worlds/world_record.h"

namespace orv::physics {
namespace {

xrRigidBody* BodyOf(const scene::EntityRecord& entity) {
    auto* motion = static_cast<xrMotionState*>(entity.body.motionState);
    return motion != nullptr ? motion->body : nullptr;
}

// v times the rotation part of a row-vector matrix.
btVector3 Rotated(const btVector3& v, const render::Matrix4x4& m) {
    // The vector multiplies from the left, so (1, 0, 0) gives the matrix's first row; row 3, the
    // translation, is left out.
    return btVector3(v.x() * m(0, 0) + v.y() * m(1, 0) + v.z() * m(2, 0),
                     v.x() * m(0, 1) + v.y() * m(1, 1) + v.z() * m(2, 1),
                     v.x() * m(0, 2) + v.y() * m(1, 2) + v.z() * m(2, 2));
}

btVector3 GlobalPosition(scene::EntityRecord& entity) {
    const render::Matrix4x4& m = scene::GetEntWorldMatrix(entity);
    return btVector3(m(3, 0), m(3, 1), m(3, 2));
}

// Expects one of the three kinds that BuildEntConstraint lets through: whatever is neither
// point-to-point nor cone-twist becomes a hinge. Cone-twist and hinge share the same frames.
btTypedConstraint* NewConstraint(std::int32_t kind, xrRigidBody& a, xrRigidBody& b, const JointGeometry& joint) {
    BlockPool& pool = ConstraintPool();
    if (kind == kConstraintPointToPoint)
        return NewPooled<btPoint2PointConstraint>(pool, a, b, btVector3(0, 0, 0), joint.pivotB);
    btTransform frameA, frameB;
    HingeFrames(a, b, joint, frameA, frameB);
    if (kind == kConstraintConeTwist) return NewPooled<btConeTwistConstraint>(pool, a, b, frameA, frameB);
    return NewPooled<btHingeConstraint>(pool, a, b, frameA, frameB, false);
}

}  // namespace

JointGeometry EntJointGeometry(scene::EntityRecord& entity, scene::EntityRecord& parent) {
    const render::Matrix4x4& inverseLocal = scene::GetEntInverseLocalRotationMatrix(entity);
    const render::Matrix4x4& inverseParentWorld = scene::GetEntInverseWorldRotationMatrix(parent);
    // The offset from the entity to its parent, turned into the parent's space. Turned once more
    // by the inverse local rotation, it is the parent's origin as seen from the entity, which is
    // pivot B.
    const btVector3 d = Rotated(GlobalPosition(parent) - GlobalPosition(entity), inverseParentWorld);
    // Up cross d is (d.z, 0, -d.x), a horizontal axis at right angles to the offset: d = (2, 0, 0)
    // gives (0, 0, -2), normalised to (0, 0, -1).
    btVector3 axis = btVector3(0, 1, 0).cross(d);
    // An offset straight up or down, such as (0, 3, 0), or no offset at all has a zero cross
    // product, which cannot be normalised; x stands in.
    if (axis.length() == 0.0f)
        axis = btVector3(1, 0, 0);
    else
        axis.normalize();
    return {btVector3(0, 0, 0), Rotated(d, inverseLocal), axis, Rotated(axis, inverseLocal)};
}

void HingeFrames(btRigidBody& bodyA, btRigidBody& bodyB, const JointGeometry& joint, btTransform& frameA,
                 btTransform& frameB) {
    btVector3 axisA = joint.axisA;
    btVector3 axisB = joint.axisB;
    // This hinge lives for the call alone and joins no world; it exists for the frames its
    // constructor works out.
    const btHingeConstraint hinge(bodyA, bodyB, joint.pivotA, joint.pivotB, axisA, axisB, false);
    frameA = hinge.getAFrame();
    frameB = hinge.getBFrame();
}

void PostEntBodyRefresh(scene::EntityRecord& entity, bool recursive) {
    const std::uint32_t frame = scene::FrameCounter();
    if (auto* motion = static_cast<xrMotionState*>(entity.body.motionState)) motion->PostRefresh();
    entity.body.lastRefreshTick = frame;
    if (!recursive) return;
    scene::ForEachChild(entity, [&](scene::EntityRecord& child) {
        // A child already stamped this frame is skipped with its whole subtree. The entity first
        // passed in is not tested, so it is posted again on each call.
        if (child.body.physicsDescendants != 0 && child.body.lastRefreshTick != frame) PostEntBodyRefresh(child, true);
    });
}

void BuildEntConstraint(ConstraintRecord& record, scene::EntityRecord& entity, std::int32_t kind) {
    {
        // The executor reads the record's kind and constraint, and the build reads body A's
        // transform: both locks for the whole build, also on a first build.
        std::lock_guard step(StepLock());
        // RetireConstraint and QueueConstraintRecord lock again inside, so both locks must be
        // re-entrant; the order, step then command, is the one they use too.
        std::lock_guard command(CommandLock());
        if (record.kind != kConstraintNone || record.constraint != nullptr) RetireConstraint(record);
        // Set after the retirement, which reads this flag to tell whether the old constraint is in
        // a world.
        record.flags |= kConstraintNotYetAdded;
        // Kinds 7 and -1 become 0; 2 is kept, though nothing is built for it.
        record.kind = kind >= 0 && kind < 5 ? kind : kConstraintNone;
        // A record kept across a body's teardown may name a world that is gone since: a new
        // constraint joins the entity's current world, or none while the entity is deactivated;
        // a world change still waiting decides instead.
        if ((record.flags & kConstraintWorldChange) == 0) {
            scene::WorldRecord* world = scene::WorldRecordOf(entity);
            const bool deactivated = (entity.listFlags & kEntDeactivated) != 0;
            record.world = world != nullptr && !deactivated ? world->physicsWorld : nullptr;
        }
        scene::EntityRecord* parent = entity.Parent();
        xrRigidBody* a = parent != nullptr ? BodyOf(*parent) : nullptr;
        xrRigidBody* b = BodyOf(entity);
        const bool builds = record.kind == kConstraintConeTwist || record.kind == kConstraintHinge ||
                            record.kind == kConstraintPointToPoint;
        if (builds && a != nullptr && b != nullptr) {
            record.constraint = NewConstraint(record.kind, *a, *b, EntJointGeometry(entity, *parent));
            // Without memory for the constraint the entity stays unjointed.
            if (record.constraint != nullptr) {
                // The limits go in before the constraint can join a world, so no step runs it with
                // the library's defaults.
                ApplyConstraintParameters(record);
                QueueConstraintRecord(record);
            }
        }
    }
    PostEntBodyRefresh(entity, true);
}

}  // namespace orv::physics
