/*
 * Carries constraint changes from the main thread to the stepping thread, where worlds may be
 * altered. Main-thread calls set flags on a record and append it to one pending list under the
 * command lock. In an executor run ProcessConstraintRecords first destroys, removes, moves and
 * updates what the flags ask for; FinishConstraintRecords then empties the list, adds the new
 * constraints to their worlds and wakes their bodies. A constraint that is in no world skips this
 * path and is deleted at once, with the step lock held.
 */
#include "physics/joints/constraint_record.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/core/work_signal.h"

namespace orv::physics {
namespace {

// Linked through a node inside the record itself, so a record must be unlinked before it is freed.
IntrusiveList<ConstraintRecord> g_pending;
// Atomic because NewConstraintRecord counts up without taking a lock.
std::atomic<std::size_t> g_liveRecords{0};

// The same two factors a getter followed by a setter would apply, so a carried angle equals one
// read and set again by command; its last bit may change.
float Carried(float radians) { return radians * kRadiansToDegrees * kDegreesToRadians; }

// The constraint leaves the constraint lists of its bodies, which the step's pair filter reads:
// the caller excludes the step (the executor runs on the stepping thread; main-thread callers hold
// the step lock, taken before the command lock).
void RemoveConstraintRefs(btTypedConstraint& constraint) {
    constraint.getRigidBodyA().removeConstraintRef(&constraint);
    constraint.getRigidBodyB().removeConstraintRef(&constraint);
}

void RemoveCurrentConstraint(ConstraintRecord& record) {
    if (record.constraint == nullptr) return;
    // A constraint is in a world only when the flag is clear and a world is set:
    // MoveConstraintWorld can leave the flag clear with no world.
    if ((record.flags & kConstraintNotYetAdded) != 0 || record.world == nullptr)
        RemoveConstraintRefs(*record.constraint);
    else
        record.world->removeConstraint(record.constraint);
    // Deleted last, once neither a world nor a body's list points at it.
    DeletePooled(ConstraintPool(), record.constraint);
    record.constraint = nullptr;
}

void RemoveRetiredConstraint(ConstraintRecord& record) {
    if (record.retired == nullptr) return;
    // The world was noted at retirement, since record.world may have changed for the replacement
    // by now.
    if (record.retiredWorld != nullptr)
        record.retiredWorld->removeConstraint(record.retired);
    else
        RemoveConstraintRefs(*record.retired);
    DeletePooled(ConstraintPool(), record.retired);
    record.retired = nullptr;
    record.retiredWorld = nullptr;
}

void ClearConstraintRecord(ConstraintRecord& record) {
    if ((record.flags & kConstraintQueued) != 0) {
        UnlinkListNode(g_pending, &record.pendingLink, false);
        record.flags &= ~kConstraintQueued;
    }
    RemoveCurrentConstraint(record);
    RemoveRetiredConstraint(record);
}

void FreeConstraintRecord(ConstraintRecord* record) {
    delete record;
    --g_liveRecords;
}

// A world change: out of the world the constraint is in, then into the target (none: it stays
// out, also when it had not joined its world yet).
void MoveConstraintWorld(ConstraintRecord& record) {
    btTypedConstraint* constraint = record.constraint;
    if (record.world != nullptr && constraint != nullptr && (record.flags & kConstraintNotYetAdded) == 0)
        record.world->removeConstraint(constraint);
    record.world = record.targetWorld;
    if (record.world != nullptr && constraint != nullptr) {
        // The second argument turns off collisions between the two jointed bodies.
        record.world->addConstraint(constraint, true);
        record.flags &= ~kConstraintNotYetAdded;
    }
    record.targetWorld = nullptr;
}

}  // namespace

// Only angles take the round trip; flags, linear limits, softness, bias and relaxation are copied
// exactly.
ConstraintParameters CarriedConstraintParameters(const ConstraintParameters& previous) {
    ConstraintParameters p = previous;
    p.coneSwingSpan1 = Carried(previous.coneSwingSpan1);
    p.coneSwingSpan2 = Carried(previous.coneSwingSpan2);
    p.coneTwistSpan = Carried(previous.coneTwistSpan);
    for (int axis = 0; axis < 3; ++axis) {
        p.dofAngularLow[axis] = Carried(previous.dofAngularLow[axis]);
        p.dofAngularHigh[axis] = Carried(previous.dofAngularHigh[axis]);
    }
    p.hingeLow = Carried(previous.hingeLow);
    p.hingeHigh = Carried(previous.hingeHigh);
    return p;
}

BlockPool& ConstraintPool() {
    // Made on first use and not deleted, so it outlives static destruction. A block fits the
    // largest of the three classes.
    static BlockPool* pool = new BlockPool(
        std::max({sizeof(btHingeConstraint), sizeof(btConeTwistConstraint), sizeof(btPoint2PointConstraint)}));
    return *pool;
}

ConstraintRecord* NewConstraintRecord(xrDiscreteDynamicsWorld* world) {
    // The record starts unqueued and flagged as not yet added; the world is only noted here.
    auto* record = new (std::nothrow) ConstraintRecord;
    if (record == nullptr) return nullptr;
    ++g_liveRecords;
    record->world = world;
    return record;
}

std::size_t LiveConstraintRecordCount() { return g_liveRecords; }
IntrusiveList<ConstraintRecord>& PendingConstraintRecords() { return g_pending; }

void QueueConstraintRecord(ConstraintRecord& record) {
    std::lock_guard command(CommandLock());
    // A record already waiting is not appended twice: the flags its caller has just set are picked
    // up by the run that is due anyway.
    if ((record.flags & kConstraintQueued) != 0) return;
    AppendListNode(g_pending, record.pendingLink, &record);
    record.flags |= kConstraintQueued;
    SignalPhysicsWork();
}

void PostConstraintWorld(ConstraintRecord& record, xrDiscreteDynamicsWorld* world) {
    std::lock_guard command(CommandLock());
    record.flags |= kConstraintWorldChange;
    // The last request before a run wins: a world followed by null leaves the constraint out of
    // any world.
    record.targetWorld = world;
    QueueConstraintRecord(record);
}

void RetireConstraint(ConstraintRecord& record) {
    std::lock_guard step(StepLock());
    std::lock_guard command(CommandLock());
    if (record.constraint != nullptr) {
        // A constraint outside every world is known to nothing but its bodies' lists. One in a
        // world waits for the executor; the slot is free, since a constraint joins a world only in
        // an executor run, which first removes the retired one.
        if ((record.flags & kConstraintNotYetAdded) != 0 || record.world == nullptr) {
            RemoveCurrentConstraint(record);
        } else {
            record.retired = record.constraint;
            record.retiredWorld = record.world;
            // Emptying this field lets a replacement be built at once, while the old constraint
            // still waits for its removal.
            record.constraint = nullptr;
            record.flags |= kConstraintRetiredWaiting;
            QueueConstraintRecord(record);
        }
    }
    record.kind = kConstraintNone;
}

void DestroyConstraintRecord(ConstraintRecord* record) {
    if (record == nullptr) return;
    std::lock_guard step(StepLock());
    std::lock_guard command(CommandLock());
    const bool inWorld =
        (record->flags & kConstraintNotYetAdded) == 0 && record->constraint != nullptr && record->world != nullptr;
    if (inWorld || record->retired != nullptr) {
        // The record stays alive until the executor reaches it, and this request then overrides
        // all other flags on it.
        record->flags |= kConstraintDestroyRequested;
        QueueConstraintRecord(*record);
        return;
    }
    ClearConstraintRecord(*record);
    FreeConstraintRecord(record);
}

void ApplyConstraintParameters(ConstraintRecord& record) {
    const ConstraintParameters& p = record.parameters;
    // Point-to-point joints take no parameters, so they pass through here unchanged.
    if (record.constraint == nullptr) return;
    if (record.kind == kConstraintConeTwist) {
        auto* cone = static_cast<btConeTwistConstraint*>(record.constraint);
        cone->setAngularOnly(p.coneAngularOnly != 0);
        cone->setLimit(p.coneSwingSpan1, p.coneSwingSpan2, p.coneTwistSpan, p.coneSoftness, p.coneBias,
                       p.coneRelaxation);
    } else if (record.kind == kConstraintHinge) {
        // Each limit is normalised to -pi..pi first; the library then keeps the pair as a centre
        // and a half range, and a low limit above the high one (a negative half range) leaves the
        // hinge without a limit: it swings freely.
        auto* hinge = static_cast<btHingeConstraint*>(record.constraint);
        hinge->setAngularOnly(p.hingeAngularOnly != 0);
        // With low 0 and high 270 degrees, high becomes -90, the half range is -45 and the hinge
        // swings freely.
        hinge->setLimit(btNormalizeAngle(p.hingeLow), btNormalizeAngle(p.hingeHigh), p.hingeSoftness, p.hingeBias,
                        p.hingeRelaxation);
    }
}

void ProcessConstraintRecords() {
    ListNode<ConstraintRecord>* next = nullptr;
    for (auto* node = g_pending.first; node != nullptr; node = next) {
        // Read ahead, because the record holding this node may be deleted below.
        next = node->next;
        auto* record = node->owner;
        // The node stays linked for the finish pass although the flag is gone, so nothing may
        // queue a record between the two passes: it would be appended a second time.
        record->flags &= ~kConstraintQueued;
        if ((record->flags & kConstraintDestroyRequested) != 0) {
            // Unlinked here, since ClearConstraintRecord goes by the queued flag, cleared just
            // above.
            UnlinkListNode(g_pending, &record->pendingLink, false);
            ClearConstraintRecord(*record);
            FreeConstraintRecord(record);
            continue;
        }
        // The retired constraint goes before the current one can join a world, which keeps the
        // retired slot free for the next replacement.
        if ((record->flags & kConstraintRetiredWaiting) != 0) {
            RemoveRetiredConstraint(*record);
            record->flags &= ~kConstraintRetiredWaiting;
        }
        if ((record->flags & kConstraintWorldChange) != 0) {
            MoveConstraintWorld(*record);
            record->flags &= ~kConstraintWorldChange;
        }
        if ((record->flags & kConstraintParametersChanged) != 0) {
            ApplyConstraintParameters(*record);
            record->flags &= ~kConstraintParametersChanged;
        }
    }
}

void FinishConstraintRecords() {
    while (g_pending.first != nullptr) {
        auto* record = g_pending.first->owner;
        UnlinkListNode(g_pending, &record->pendingLink, false);
        record->flags &= ~kConstraintQueued;
        btTypedConstraint* constraint = record->constraint;
        // A record queued only to drop its old constraint has nothing to add or wake.
        if (constraint == nullptr) continue;
        // A constraint that the world change has already added has the flag clear and is not added
        // twice.
        if ((record->flags & kConstraintNotYetAdded) != 0 && record->world != nullptr) {
            record->world->addConstraint(constraint, true);
            record->flags &= ~kConstraintNotYetAdded;
        }
        // Sleeping bodies would not respond to a new joint or new limits, so both are woken by
        // force.
        constraint->getRigidBodyA().activate(true);
        constraint->getRigidBodyB().activate(true);
    }
}

}  // namespace orv::physics
