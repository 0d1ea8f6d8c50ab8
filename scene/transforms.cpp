// The eight matrix caches and their dependency counters. R(E) counts E's valid world caches plus
// the children whose R is non-zero; P(E) counts E's valid world and inverse world matrices plus
// the children whose P is non-zero. A counter of 0 means no cache below E depends on E, so a change
// of E stops there; an ancestor's counter is only touched while it changes between 0 and non-zero.
#include "scene/transforms.h"

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"

namespace orv::scene {

using namespace orv::render;

namespace {

// These two caches carry translation, so a move alone spoils them; the world rotation caches
// survive it.
bool IsPositionCache(int which) { return which == kCacheWorld || which == kCacheInverseWorld; }

// Reading the parent's matrix fills the parent's cache of the same kind first, so a request climbs
// to the root or to the first valid ancestor. Translation sits in row 3, hence local times parent
// world.
void ComputeWorldCache(EntityRecord& entity, int which, Matrix4x4& out) {
    EntityRecord* parent = entity.Parent();
    switch (which) {
        case kCacheWorld:
            if (parent != nullptr)
                Mat4Multiply(out, GetEntLocalMatrix(entity), GetEntWorldMatrix(*parent));
            else
                out = GetEntLocalMatrix(entity);
            break;
        case kCacheInverseWorld:
            // The inverse of local times parent is inverse parent times inverse local, so the
            // operands swap sides here and in the inverse rotation case.
            if (parent != nullptr)
                Mat4Multiply(out, GetEntInverseWorldMatrix(*parent), GetEntInverseLocalMatrix(entity));
            else
                out = GetEntInverseLocalMatrix(entity);
            break;
        case kCacheWorldRotation:
            if (parent != nullptr)
                Mat3x3Multiply(out, GetEntLocalRotationMatrix(entity), GetEntWorldRotationMatrix(*parent));
            else
                out = GetEntLocalRotationMatrix(entity);
            break;
        default:
            if (parent != nullptr)
                Mat3x3Multiply(out, GetEntInverseWorldRotationMatrix(*parent),
                               GetEntInverseLocalRotationMatrix(entity));
            else
                out = GetEntInverseLocalRotationMatrix(entity);
            break;
    }
}

// Fills a world cache on demand and registers it in the dependency counters. A valid cache returns
// at once and is not counted a second time.
const Matrix4x4& WorldCache(EntityRecord& entity, int which) {
    MatrixCache& cache = entity.caches[static_cast<std::size_t>(which)];
    if (cache.valid) return cache.matrix;
    cache.valid = true;
    const bool countsPosition = IsPositionCache(which);
    // Both tests must precede the increments: only a counter that leaves 0 makes this entity a
    // newly counted child of its parent.
    bool carryR = entity.rotationDependants == 0;
    bool carryP = countsPosition && entity.positionDependants == 0;
    entity.flags |= countsPosition ? (kEntRotationCacheValid | kEntPositionCacheValid) : kEntRotationCacheValid;
    ++entity.rotationDependants;
    if (countsPosition) ++entity.positionDependants;
    Matrix4x4 computed;
    ComputeWorldCache(entity, which, computed);
    cache.matrix = computed;
    // Runs after the parent's caches are filled. With parent and child both empty, the child's
    // world request first takes the parent's R from 0 to 1 for its own cache; this walk makes it 2
    // for the child and stops, since it was no longer 0.
    for (EntityRecord* a = entity.Parent(); a != nullptr && (carryR || carryP); a = a->Parent()) {
        if (carryR) carryR = a->rotationDependants++ == 0;
        if (carryP) carryP = a->positionDependants++ == 0;
    }
    return cache.matrix;
}

MatrixCache& LocalCache(EntityRecord& entity, int which) { return entity.caches[static_cast<std::size_t>(which)]; }

// Takes one from an ancestor chain's counters while each reaches 0.
void CarryDecrements(EntityRecord& entity, bool carryR, bool carryP) {
    // Starts at the parent and leaves the entity's own counters to the caller. A parent going from
    // 2 to 1 ends the walk; one going from 1 to 0 no longer counts for its own parent, so the walk
    // goes on.
    for (EntityRecord* a = entity.Parent(); a != nullptr && (carryR || carryP); a = a->Parent()) {
        if (carryR) carryR = --a->rotationDependants == 0;
        if (carryP) carryP = --a->positionDependants == 0;
    }
}

}  // namespace

// The reference points into the entity's own cache, so the matrix behind it changes when the cache
// is refilled after an invalidation.
const Matrix4x4& GetEntWorldMatrix(EntityRecord& entity) { return WorldCache(entity, kCacheWorld); }
const Matrix4x4& GetEntInverseWorldMatrix(EntityRecord& entity) { return WorldCache(entity, kCacheInverseWorld); }
const Matrix4x4& GetEntWorldRotationMatrix(EntityRecord& entity) { return WorldCache(entity, kCacheWorldRotation); }
const Matrix4x4& GetEntInverseWorldRotationMatrix(EntityRecord& entity) {
    return WorldCache(entity, kCacheInverseWorldRotation);
}

// Local caches depend on this entity's fields alone, so filling them touches no counter.
const Matrix4x4& GetEntLocalRotationMatrix(EntityRecord& entity) {
    MatrixCache& cache = LocalCache(entity, kCacheLocalRotation);
    if (!cache.valid) {
        MatrixRotationEuler(cache.matrix, entity.rotation);
        cache.valid = true;
    }
    return cache.matrix;
}

const Matrix4x4& GetEntInverseLocalRotationMatrix(EntityRecord& entity) {
    MatrixCache& cache = LocalCache(entity, kCacheInverseLocalRotation);
    if (!cache.valid) {
        // A pure rotation holds no scale, so its transpose is its inverse.
        Mat4Transpose(cache.matrix, GetEntLocalRotationMatrix(entity));
        cache.valid = true;
    }
    return cache.matrix;
}

const Matrix4x4& GetEntLocalMatrix(EntityRecord& entity) {
    MatrixCache& cache = LocalCache(entity, kCacheLocal);
    if (!cache.valid) {
        Matrix4x4 scaling;
        Mat4Identity(scaling);
        scaling(0, 0) = entity.scale.x;
        scaling(1, 1) = entity.scale.y;
        scaling(2, 2) = entity.scale.z;
        // Scale goes on the left and so multiplies the rows: a scale.x of 2 doubles row 0 of the
        // rotation.
        Mat3x3Multiply(cache.matrix, scaling, GetEntLocalRotationMatrix(entity));
        cache.matrix(3, 0) = entity.position.x;
        cache.matrix(3, 1) = entity.position.y;
        cache.matrix(3, 2) = entity.position.z;
        cache.matrix(3, 3) = 1.0f;
        cache.valid = true;
    }
    return cache.matrix;
}

const Matrix4x4& GetEntInverseLocalMatrix(EntityRecord& entity) {
    MatrixCache& cache = LocalCache(entity, kCacheInverseLocal);
    if (!cache.valid) {
        // The local matrix holds scale and translation, so a transpose would not do here.
        Mat4Inverse(cache.matrix, GetEntLocalMatrix(entity));
        cache.valid = true;
    }
    return cache.matrix;
}

// For changes that spoil any local matrix, rotation and scale included. The loop relies on the
// local cache indices being consecutive.
void InvalidateEntLocalCaches(EntityRecord& entity) {
    NoteEntCullChange(entity);
    entity.moveAxesValid = false;
    for (int which = kCacheLocal; which <= kCacheInverseLocalRotation; ++which) LocalCache(entity, which).valid = false;
    // A position cache counts in both counters, so R at 0 means P is 0 too and nothing below needs
    // clearing.
    if (entity.rotationDependants == 0) return;
    // The ancestors must be settled first, because the next call wipes the counters that this
    // decision reads.
    CarryDecrements(entity, true, entity.positionDependants > 0);
    InvalidateEntWorldCaches(entity);
}

// Clears this entity and everything below it but never looks upwards; the entry call has already
// corrected the ancestors.
void InvalidateEntWorldCaches(EntityRecord& entity) {
    if ((entity.flags & kEntRotationCacheValid) != 0) {
        for (int which = kCacheWorld; which <= kCacheInverseWorldRotation; ++which) {
            MatrixCache& cache = entity.caches[static_cast<std::size_t>(which)];
            if (!cache.valid) continue;
            cache.valid = false;
            --entity.rotationDependants;
        }
        entity.flags &= ~(kEntRotationCacheValid | kEntPositionCacheValid);
        // What remains after the entity's own caches are taken off is its counted children. With R
        // at 3, two valid caches and one child leave 1, so the walk goes down; at 0 it can stop.
        if (entity.rotationDependants == 0) {
            entity.positionDependants = 0;
            return;
        }
    }
    // Every counted child is about to reach 0 itself, so the counters are reset at once instead of
    // child by child.
    entity.positionDependants = 0;
    entity.rotationDependants = 0;
    ForEachChild(entity, [](EntityRecord& child) {
        if (child.rotationDependants > 0) InvalidateEntWorldCaches(child);
    });
}

// For a change of position only: the local rotation caches and the world rotation caches stay
// valid.
void InvalidateEntPositionCaches(EntityRecord& entity) {
    NoteEntCullChange(entity);
    LocalCache(entity, kCacheLocal).valid = false;
    LocalCache(entity, kCacheInverseLocal).valid = false;
    if (entity.positionDependants == 0) return;
    // Equal counters mean that no rotation-only cache is counted here, so R will fall to 0 along
    // with P and the parent must drop this entity from both. With R at 3 and P at 2, a world
    // rotation cache survives and the parent's R keeps counting the entity.
    CarryDecrements(entity, entity.rotationDependants == entity.positionDependants, true);
    InvalidateEntWorldPositionCaches(entity);
}

void InvalidateEntWorldPositionCaches(EntityRecord& entity) {
    if ((entity.flags & kEntPositionCacheValid) != 0) {
        for (int which : {static_cast<int>(kCacheWorld), static_cast<int>(kCacheInverseWorld)}) {
            MatrixCache& cache = entity.caches[static_cast<std::size_t>(which)];
            if (!cache.valid) continue;
            cache.valid = false;
            // Each position cache was added to both counters when it was filled, so it leaves
            // both.
            --entity.rotationDependants;
            --entity.positionDependants;
        }
        entity.flags &= ~kEntPositionCacheValid;
        if (entity.positionDependants == 0) return;
    }
    entity.positionDependants = 0;
    ForEachChild(entity, [&entity](EntityRecord& child) {
        // A child without position dependants may still hold rotation caches, which must stay as
        // they are.
        if (child.positionDependants == 0) return;
        InvalidateEntWorldPositionCaches(child);
        // Tested after the recursion, which may have emptied the child: R and P both at 2 end at
        // 0, while R at 3 with one rotation cache ends at 1 and the child still counts.
        if (child.rotationDependants == 0) --entity.rotationDependants;  // the child no longer counts
    });
}

}  // namespace orv::scene
