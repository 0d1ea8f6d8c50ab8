#pragma once
// The constraint record of an entity jointed to its parent: the joint kind, its parameters, the
// library constraint and the world it is (to be) in. The record is made and built on the main
// thread; its flags, the pending-constraint list and its constraints change under the command
// lock; the library calls that add, remove and delete constraints in worlds run in the executor on
// the stepping thread. A constraint that has never joined a world is removed on the main thread
// with the step excluded.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "base/intrusive_list.h"
#include "physics/core/block_pool.h"

namespace orv::physics {

class xrDiscreteDynamicsWorld;

// Record flags.
inline constexpr std::uint32_t kConstraintNotYetAdded = 1;
inline constexpr std::uint32_t kConstraintQueued = 2;
inline constexpr std::uint32_t kConstraintDestroyRequested = 4;
inline constexpr std::uint32_t kConstraintRetiredWaiting = 8;
inline constexpr std::uint32_t kConstraintParametersChanged = 0x10;
inline constexpr std::uint32_t kConstraintWorldChange = 0x20;

// Joint kinds.
enum ConstraintKind : std::int32_t {
    kConstraintNone = 0,
    kConstraintConeTwist = 1,
    kConstraintSixDof = 2,
    kConstraintHinge = 3,
    kConstraintPointToPoint = 4,
};

// Degrees to radians and back, in the single-precision constants the commands use.
inline constexpr float kDegreesToRadians = 0.01745329238474369f;
inline constexpr float kRadiansToDegrees = 57.2957763671875f;

// The joint parameters; angles in radians.
struct ConstraintParameters {
    std::uint8_t coneAngularOnly = 0;
    float coneSwingSpan1 = 180.0f * kDegreesToRadians;
    float coneSwingSpan2 = 180.0f * kDegreesToRadians;
    float coneTwistSpan = 180.0f * kDegreesToRadians;
    float coneSoftness = 1.0f;
    float coneBias = 0.3f;
    float coneRelaxation = 1.0f;
    float dofLinearLow[4] = {0, 0, 0, 0};  // x, y, z; the fourth word is not used
    float dofLinearHigh[4] = {0, 0, 0, 0};
    float dofAngularLow[4] = {-10.0f * kDegreesToRadians, -10.0f * kDegreesToRadians, -10.0f * kDegreesToRadians, 0};
    float dofAngularHigh[4] = {10.0f * kDegreesToRadians, 10.0f * kDegreesToRadians, 10.0f * kDegreesToRadians, 0};
    std::uint8_t hingeAngularOnly = 0;
    float hingeLow = -180.0f * kDegreesToRadians;
    float hingeHigh = 180.0f * kDegreesToRadians;
    float hingeSoftness = 0.7f;
    float hingeBias = 0.3f;
    float hingeRelaxation = 0.5f;
};

// The parameters of a previous record, angles carried through degrees and back.
ConstraintParameters CarriedConstraintParameters(const ConstraintParameters& previous);

struct ConstraintRecord {
    std::uint32_t flags = kConstraintNotYetAdded;
    ListNode<ConstraintRecord> pendingLink;
    std::int32_t kind = kConstraintNone;
    btTypedConstraint* constraint = nullptr;
    // A replaced constraint that was in `retiredWorld`, removed by the executor.
    btTypedConstraint* retired = nullptr;
    xrDiscreteDynamicsWorld* retiredWorld = nullptr;
    // The world the constraint is in (flag 1 clear) or joins in the finish pass (flag 1 set).
    xrDiscreteDynamicsWorld* world = nullptr;
    xrDiscreteDynamicsWorld* targetWorld = nullptr;  // requested by PostConstraintWorld
    ConstraintParameters parameters;
};

// A new record in `world` (may be null); null when memory runs out.
ConstraintRecord* NewConstraintRecord(xrDiscreteDynamicsWorld* world);
// The pool the library constraints are made in (NewPooled) and given back to (DeletePooled): one
// block size for every kind built, so that a record frees its constraint whatever its kind.
BlockPool& ConstraintPool();

// Into the pending-constraint list once (command lock).
void QueueConstraintRecord(ConstraintRecord& record);
// The constraint joins `world`, or leaves its world when null, in the next executor run.
void PostConstraintWorld(ConstraintRecord& record, xrDiscreteDynamicsWorld* world);
// The current constraint goes: at once when it never joined a world, otherwise through the
// executor. The record's kind becomes 0. Main thread; takes the step lock, then the command lock.
void RetireConstraint(ConstraintRecord& record);
// The record goes: through the executor while it has a constraint in a world or one waiting for
// removal, otherwise at once. The caller forgets it. Main thread; takes the step lock, then the
// command lock.
void DestroyConstraintRecord(ConstraintRecord* record);

// The executor's passes (command lock held, on the stepping thread).
void ProcessConstraintRecords();
void FinishConstraintRecords();
// Copies the record's cone-twist or hinge parameters into its constraint.
void ApplyConstraintParameters(ConstraintRecord& record);

// Records made and not yet freed.
std::size_t LiveConstraintRecordCount();
IntrusiveList<ConstraintRecord>& PendingConstraintRecords();

}  // namespace orv::physics
