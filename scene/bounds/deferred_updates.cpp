// The deferred update of an entity's boxes, the main-loop step's pass over the queued entities and
// the bounding query.
#include "scene/bounds/deferred_updates.h"

#include <algorithm>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/bounds/bounds_ports.h"
#include "scene/bounds/box_ops.h"
#include "scene/bounds/custom_bounding.h"
#include "scene/entities/entity_record.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"

namespace orv::scene {
namespace {

using render::Matrix4x4;
using render::Vector3;

// Per set (mesh, sound): the entity kind whose own geometry joins the set, the custom-box flag and
// the work bits.
constexpr std::int32_t kSetKind[kSetCount] = {kKindMesh, kKindSound};
constexpr std::uint32_t kCustomBit[kSetCount] = {0x1, 0x2};
constexpr std::uint32_t kOwnBit[kSetCount] = {0x200, 0x400};
constexpr std::uint32_t kSweepBit[kSetCount] = {0x800, 0x1000};
constexpr std::uint32_t kChildBoxBit[kSetCount] = {0x2000, 0x4000};
constexpr std::uint32_t kChildSweepBit[kSetCount] = {0x8000, 0x10000};

// The working boxes are global records: an update allocates nothing. They are used between calls
// that do not recurse.
BoundingBlock g_working;
BoundingBlock g_workingPrevious;

BoundingBlock& Block(EntityRecord& entity, int set, int which) {
    return entity.bounds[static_cast<std::size_t>(set)][static_cast<std::size_t>(which)];
}

// Merges the entity's own mesh or range box into the working box when the entity is of the set's
// kind; true when it is.
bool MergeOwnGeometry(const EntityRecord& entity, int set, BoundingBoxRecord& working) {
    if (entity.kind != kSetKind[set]) return false;
    BoundingBoxRecord own;
    if (GetBoundsPorts().ownBox(entity, set, own)) {
        own.valid = 1;
        MergeBoundingBox(working, own);
    }
    return true;
}

void StoreBox(BoundingBlock& block, const BoundingBoxRecord& box) {
    block.box = box;
    block.box.cornersValid = 0;
}

void UpdateChildrenBox(EntityRecord& entity, int set) {
    BoundingBoxRecord working;
    ForEachChild(entity, [&](EntityRecord& child) { MergeBoundingBox(working, Block(child, set, kBlockBox).box); });
    BoundingBlock& children = Block(entity, set, kBlockChildren);
    if (CompareBoundingBox(working, children.box)) return;
    StoreBox(children, working);
    entity.flags |= kOwnBit[set];
}

void UpdateChildrenSweptBox(EntityRecord& entity, int set, std::uint32_t frame) {
    BoundingBoxRecord working;
    bool anySwept = false;
    ForEachChild(entity, [&](EntityRecord& child) {
        const bool swept = child.ownSweptStamp == frame;
        anySwept = anySwept || swept;
        MergeBoundingBox(working, Block(child, set, swept ? kBlockSwept : kBlockBox).box);
    });
    BoundingBlock& childrenSwept = Block(entity, set, kBlockChildrenSwept);
    const bool changed = !CompareBoundingBox(working, childrenSwept.box);
    if (changed) StoreBox(childrenSwept, working);
    // A child swept in this tick makes the box current for this tick even when it came out as it
    // was in an earlier one.
    if (changed || (anySwept && entity.frameStamps[kStampSweptBox] != frame)) {
        entity.flags |= kSweepBit[set];
        entity.frameStamps[kStampSweptBox] = frame;
    }
}

// The own box and the box in parent space. A mesh or sound whose box came out unchanged is left
// alone unless its transform changed.
void UpdateOwnBox(EntityRecord& entity, int set, std::uint32_t frame, bool moved) {
    BoundingBlock& own = Block(entity, set, kBlockOwn);
    g_working.box = Block(entity, set, kBlockChildren).box;
    if (MergeOwnGeometry(entity, set, g_working.box) && CompareBoundingBox(g_working.box, own.box) && !moved &&
        entity.frameStamps[kStampSnapshot] != frame)
        return;
    // A set that holds nothing stays empty whatever the transform (most entities hold no sound).
    // (The box in parent space is valid exactly when the own box is.)
    if (g_working.box.valid == 0 && own.box.valid == 0) return;
    const Matrix4x4& local = GetEntLocalMatrix(entity);
    StoreBox(own, g_working.box);
    TransformBox(own, Block(entity, set, kBlockBox), local);
    if (EntityRecord* parent = entity.Parent()) parent->flags |= kChildBoxBit[set];
    // A box already swept in this tick must still cover the own box.
    if (entity.ownSweptStamp == frame) entity.flags |= kSweepBit[set];
}

const Matrix4x4& PreviousLocalMatrix(EntityRecord& entity, std::uint32_t frame) {
    if (entity.frameStamps[kStampPreviousLocal] != frame) {
        entity.frameStamps[kStampPreviousLocal] = frame;
        Matrix4x4 rotation;
        render::MatrixRotationEuler(rotation, entity.previousRotation);
        Matrix4x4 scaling;
        render::Mat4Identity(scaling);
        scaling(0, 0) = entity.previousScale.x;
        scaling(1, 1) = entity.previousScale.y;
        scaling(2, 2) = entity.previousScale.z;
        Matrix4x4& previous = entity.previousLocalMatrix;
        render::Mat3x3Multiply(previous, scaling, rotation);
        previous(3, 0) = entity.previousPosition.x;
        previous(3, 1) = entity.previousPosition.y;
        previous(3, 2) = entity.previousPosition.z;
        previous(3, 3) = 1.0f;
    }
    return entity.previousLocalMatrix;
}

// The swept box: the swept source under the current and the previous local matrix.
void UpdateSweptBox(EntityRecord& entity, int set, std::uint32_t frame, bool moved) {
    BoundingBlock& source = Block(entity, set, kBlockSweptSource);
    if (entity.frameStamps[kStampSweptBox] == frame) {
        g_working.box = Block(entity, set, kBlockChildrenSwept).box;
        if (MergeOwnGeometry(entity, set, g_working.box) && CompareBoundingBox(g_working.box, source.box) && !moved &&
            entity.frameStamps[kStampSnapshot] != frame)
            return;
    } else {
        g_working.box = Block(entity, set, kBlockOwn).box;
    }
    // (The swept box is valid exactly when its source is.)
    if (g_working.box.valid == 0 && source.box.valid == 0) return;
    StoreBox(source, g_working.box);
    // A rotation interpolated between two orientations can leave both end boxes; the sphere about
    // the local origin cannot.
    const bool invariant = entity.frameStamps[kStampRotationChange] == frame;
    if (invariant) MakeBoxRotationInvariant(source);
    const Matrix4x4& local = GetEntLocalMatrix(entity);
    const Matrix4x4& previous = PreviousLocalMatrix(entity, frame);
    BoundingBlock& swept = Block(entity, set, kBlockSwept);
    // The source turned by the local matrix is the box in parent space when it is the own box.
    if (!invariant && CompareBoundingBox(source.box, Block(entity, set, kBlockOwn).box))
        swept = Block(entity, set, kBlockBox);
    else
        TransformBox(source, swept, local);
    TransformBox(source, g_workingPrevious, previous);
    MergeBoundingBox(swept.box, g_workingPrevious.box);
    entity.ownSweptStamp = frame;
    if (EntityRecord* parent = entity.Parent()) parent->flags |= kChildSweepBit[set];
}

void UnlinkFromQueue(EntityRecord& entity) {
    if (EntityRecord* parent = entity.Parent())
        UnlinkListNode(parent->dirtyChildren, &entity.dirtyLink, false);
    else
        UnlinkListNode(DirtyRoots(), &entity.dirtyLink, false);
}

}  // namespace

void ApplyEntDeferredUpdates(EntityRecord& entity) {
    const std::uint32_t frame = FrameCounter();
    while (auto* first = entity.dirtyChildren.first) {
        EntityRecord& child = *first->owner;
        ApplyEntDeferredUpdates(child);
        UnlinkListNode(entity.dirtyChildren, first, false);
    }
    entity.flags &= ~(kEntQueued | kEntChildQueued);
    if ((entity.flags & kEntPendingBoundingBits) == 0) return;
    for (int set = 0; set < kSetCount; ++set) {
        if ((entity.customBoxFlags & kCustomBit[set]) != 0) continue;
        if ((entity.flags & kChildBoxBit[set]) != 0) UpdateChildrenBox(entity, set);
        // A children swept box that is current for this tick follows the children's boxes too.
        const bool sweptNow = entity.frameStamps[kStampSweptBox] == frame && (entity.flags & kChildBoxBit[set]) != 0;
        if ((entity.flags & kChildSweepBit[set]) != 0 || sweptNow) UpdateChildrenSweptBox(entity, set, frame);
    }
    // A top-level entity keeps only its children boxes.
    if (entity.Parent() == nullptr) {
        entity.flags &= ~kEntPendingBoundingBits;
        return;
    }
    const bool moved = (entity.flags & kEntTransformChanged) != 0;
    if (moved) entity.flags |= kOwnBit[kSetMesh] | kOwnBit[kSetSound] | kSweepBit[kSetMesh] | kSweepBit[kSetSound];
    for (int set = 0; set < kSetCount; ++set)
        if ((entity.flags & kOwnBit[set]) != 0) UpdateOwnBox(entity, set, frame, moved);
    for (int set = 0; set < kSetCount; ++set)
        if ((entity.flags & kSweepBit[set]) != 0) UpdateSweptBox(entity, set, frame, moved);
    entity.flags &= ~kEntPendingBoundingBits;
}

void RunDeferredUpdates() {
    auto& roots = DirtyRoots();
    while (auto* first = roots.first) {
        ApplyEntDeferredUpdates(*first->owner);
        UnlinkListNode(roots, first, false);
    }
}

void ApplyQueuedEntNow(EntityRecord& entity) {
    if ((entity.flags & kEntQueued) == 0) return;
    ApplyEntDeferredUpdates(entity);
    UnlinkFromQueue(entity);
}

void GetEntBoundingBox(EntityRecord& entity, Vector3& low, Vector3& high, std::int32_t type, bool global) {
    low = high = {0.0f, 0.0f, 0.0f};
    const int set = type == 2 ? kSetMesh : type == 6 ? kSetSound : -1;
    if (set < 0) return;
    ReadEntChildrenBounding(entity, low, high, type);
    BoundingBoxRecord box;
    const BoundingBoxRecord& children = Block(entity, set, kBlockChildren).box;
    if (children.valid != 0) box = children;
    if (entity.kind == type) {
        GetBoundsPorts().flushGeometryBounds();
        ApplyQueuedEntNow(entity);
        MergeOwnGeometry(entity, set, box);
    }
    if (box.valid == 0) return;
    if (global) {
        // The hull of the eight corners turned by the world matrix: turning only the two extreme
        // corners can give a low corner above the high one.
        BoundingBlock local;
        local.box = box;
        local.box.cornersValid = 0;
        BoundingBlock world;
        TransformBox(local, world, GetEntWorldMatrix(entity));
        box = world.box;
    }
    low = box.low;
    high = box.high;
}

}  // namespace orv::scene
