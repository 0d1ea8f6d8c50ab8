// The eight matrix caches and their dependency counters. R(E) counts E's valid world caches plus
// the children whose R is non-zero; P(E) counts E's valid world and inverse world matrices plus
// the children whose P is non-zero. A counter of 0 means no cache below E depends on E, so a change
// of E stops there; an ancestor's counter is only touched while it changes between 0 and non-zero.
#include "scene/transforms/transforms.h"

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"

namespace orv::scene {

using namespace orv::render;

namespace {

constexpr std::uint8_t Bit(int which) { return static_cast<std::uint8_t>(1u << which); }

bool IsPositionCache(int which) { return which == kCacheWorld || which == kCacheInverseWorld; }

Matrix4x4& CacheMatrix(EntityRecord& entity, int which) { return entity.caches[static_cast<std::size_t>(which)]; }

void BuildLocalMatrix(EntityRecord& entity, Matrix4x4& out);

// The inverse local matrix: the kept one when it is valid, otherwise formed in scratch. The local
// matrix is the scaled local rotation with the position as its translation row, so it is inverted
// as such (the rotation's transpose over the scale); only when that leaves an element that is not
// finite (a scale of 0, angles or a position that are not finite) does the general inverse take
// the local matrix (the kept one, or one built for the inverse only and not kept). For an inverse world
// matrix the formed one is not kept either: a moved child's parent is asked for its inverse world
// matrix on every tick, and nothing else reads the inverse local one then, so keeping it would only
// write one more cache line per parent and tick. GetEntInverseLocalMatrix keeps what it forms.
const Matrix4x4& InverseLocalMatrix(EntityRecord& entity, Matrix4x4& scratch) {
    if ((entity.validCaches & Bit(kCacheInverseLocal)) != 0) return CacheMatrix(entity, kCacheInverseLocal);
    if (Mat4InverseScaledRotation(scratch, entity.scale, GetEntLocalRotationMatrix(entity), entity.position))
        return scratch;
    if ((entity.validCaches & Bit(kCacheLocal)) != 0) {
        Mat4Inverse(scratch, CacheMatrix(entity, kCacheLocal));
    } else {
        Matrix4x4 local;
        BuildLocalMatrix(entity, local);
        Mat4Inverse(scratch, local);
    }
    return scratch;
}

const Matrix4x4& WorldCache(EntityRecord& entity, int which);

// A parent's world cache, read by every change of a child: when it is valid (the parent of a moved
// child that did not move itself, or a grandparent a child's parent was formed from) it is taken
// here without the call.
[[gnu::always_inline]] inline const Matrix4x4& ParentCache(EntityRecord& parent, int which) {
    if ((parent.validCaches & Bit(which)) != 0) return CacheMatrix(parent, which);
    return WorldCache(parent, which);
}

void ComputeWorldCache(EntityRecord& entity, int which, Matrix4x4& out) {
    EntityRecord* parent = entity.Parent();
    switch (which) {
        case kCacheWorld:
            if (parent != nullptr)
                Mat4Multiply(out, GetEntLocalMatrix(entity), ParentCache(*parent, kCacheWorld));
            else
                out = GetEntLocalMatrix(entity);
            break;
        case kCacheInverseWorld:
            if (parent != nullptr) {
                Matrix4x4 formed;
                Mat4Multiply(out, ParentCache(*parent, kCacheInverseWorld), InverseLocalMatrix(entity, formed));
            } else {
                out = InverseLocalMatrix(entity, out);
            }
            break;
        case kCacheWorldRotation:
            if (parent != nullptr)
                Mat3x3Multiply(out, GetEntLocalRotationMatrix(entity), ParentCache(*parent, kCacheWorldRotation));
            else
                out = GetEntLocalRotationMatrix(entity);
            break;
        default:
            // The inverse local rotation is the transpose of the local rotation, which the product
            // reads as it is: the same sums, and no transpose to form and keep on every change.
            if (parent != nullptr)
                Mat3x3MultiplyTransposed(out, ParentCache(*parent, kCacheInverseWorldRotation),
                                         GetEntLocalRotationMatrix(entity));
            else
                out = GetEntInverseLocalRotationMatrix(entity);
            break;
    }
}

// Adds one to an ancestor chain's counters while each was 0. Inline: forming a moved child's parent
// caches carries on every tick, and the carry stops at the first ancestor that counts already.
[[gnu::always_inline]] inline void CarryIncrements(EntityRecord& entity, bool carryR, bool carryP) {
    for (EntityRecord* a = entity.Parent(); a != nullptr && (carryR || carryP); a = a->Parent()) {
        if (carryR) carryR = a->rotationDependants++ == 0;
        if (carryP) carryP = a->positionDependants++ == 0;
    }
}

const Matrix4x4& WorldCache(EntityRecord& entity, int which) {
    Matrix4x4& cache = CacheMatrix(entity, which);
    if ((entity.validCaches & Bit(which)) != 0) return cache;
    entity.validCaches |= Bit(which);
    const bool countsPosition = IsPositionCache(which);
    bool carryR = entity.rotationDependants == 0;
    bool carryP = countsPosition && entity.positionDependants == 0;
    ++entity.rotationDependants;
    if (countsPosition) ++entity.positionDependants;
    ComputeWorldCache(entity, which, cache);
    CarryIncrements(entity, carryR, carryP);
    return cache;
}

// Takes one from an ancestor chain's counters while each reaches 0.
void CarryDecrements(EntityRecord& entity, bool carryR, bool carryP) {
    for (EntityRecord* a = entity.Parent(); a != nullptr && (carryR || carryP); a = a->Parent()) {
        if (carryR) carryR = --a->rotationDependants == 0;
        if (carryP) carryP = --a->positionDependants == 0;
    }
}

// The number of caches in a mask, counted in place (std::popcount is a library call on processors
// without the instruction).
std::uint32_t CacheCount(std::uint8_t mask) {
    std::uint32_t n = mask - ((mask >> 1) & 0x55u);
    n = (n & 0x33u) + ((n >> 2) & 0x33u);
    return (n + (n >> 4)) & 0x0fu;
}

// The local matrix: the scaled local rotation with the position as its translation row.
void BuildLocalMatrix(EntityRecord& entity, Matrix4x4& out) {
    const Matrix4x4& rotation = GetEntLocalRotationMatrix(entity);
    if (EulerAnglesFinite(entity.rotation)) {
        // The scaling matrix times the rotation as Mat3x3Multiply forms it (a finite rotation
        // matrix adds only zero products of the off-diagonal zeros).
        Mat3x3ScaleRows(out, entity.scale, rotation);
    } else {
        Matrix4x4 scaling;
        Mat4Identity(scaling);
        scaling(0, 0) = entity.scale.x;
        scaling(1, 1) = entity.scale.y;
        scaling(2, 2) = entity.scale.z;
        Mat3x3Multiply(out, scaling, rotation);
    }
    out(3, 0) = entity.position.x;
    out(3, 1) = entity.position.y;
    out(3, 2) = entity.position.z;
    out(3, 3) = 1.0f;
}

}  // namespace

const Matrix4x4& GetEntWorldMatrix(EntityRecord& entity) { return WorldCache(entity, kCacheWorld); }
const Matrix4x4& GetEntInverseWorldMatrix(EntityRecord& entity) { return WorldCache(entity, kCacheInverseWorld); }
const Matrix4x4& GetEntWorldRotationMatrix(EntityRecord& entity) { return WorldCache(entity, kCacheWorldRotation); }
const Matrix4x4& GetEntInverseWorldRotationMatrix(EntityRecord& entity) {
    return WorldCache(entity, kCacheInverseWorldRotation);
}

InverseWorldMatrices GetEntInverseWorldMatrices(EntityRecord& entity) {
    constexpr std::uint8_t kBoth = Bit(kCacheInverseWorld) | Bit(kCacheInverseWorldRotation);
    Matrix4x4& position = CacheMatrix(entity, kCacheInverseWorld);
    Matrix4x4& rotation = CacheMatrix(entity, kCacheInverseWorldRotation);
    if ((entity.validCaches & kBoth) == kBoth) return {position, rotation};
    EntityRecord* parent = entity.Parent();
    if ((entity.validCaches & kBoth) != 0 || parent == nullptr) {
        WorldCache(entity, kCacheInverseWorld);
        WorldCache(entity, kCacheInverseWorldRotation);
        return {position, rotation};
    }
    // Both formed here as WorldCache forms one and then the other (the parent of a moved child
    // that moved itself on this tick): the entity's counters take all three counts at once, which
    // nothing reads while the two are formed, and the ancestors' carry comes between the two as
    // the first call makes it.
    entity.validCaches |= kBoth;
    const bool carryR = entity.rotationDependants == 0;
    const bool carryP = entity.positionDependants == 0;
    entity.rotationDependants += 2;
    ++entity.positionDependants;
    ComputeWorldCache(entity, kCacheInverseWorld, position);
    CarryIncrements(entity, carryR, carryP);
    ComputeWorldCache(entity, kCacheInverseWorldRotation, rotation);
    return {position, rotation};
}

const Matrix4x4& GetEntLocalRotationMatrix(EntityRecord& entity) {
    Matrix4x4& cache = CacheMatrix(entity, kCacheLocalRotation);
    if ((entity.validCaches & Bit(kCacheLocalRotation)) == 0) {
        MatrixRotationEuler(cache, entity.rotation);
        entity.validCaches |= Bit(kCacheLocalRotation);
    }
    return cache;
}

const Matrix4x4& GetEntInverseLocalRotationMatrix(EntityRecord& entity) {
    Matrix4x4& cache = CacheMatrix(entity, kCacheInverseLocalRotation);
    if ((entity.validCaches & Bit(kCacheInverseLocalRotation)) == 0) {
        Mat4Transpose(cache, GetEntLocalRotationMatrix(entity));
        entity.validCaches |= Bit(kCacheInverseLocalRotation);
    }
    return cache;
}

const Matrix4x4& GetEntLocalMatrix(EntityRecord& entity) {
    Matrix4x4& cache = CacheMatrix(entity, kCacheLocal);
    if ((entity.validCaches & Bit(kCacheLocal)) == 0) {
        BuildLocalMatrix(entity, cache);
        entity.validCaches |= Bit(kCacheLocal);
    }
    return cache;
}

const Matrix4x4& GetEntInverseLocalMatrix(EntityRecord& entity) {
    Matrix4x4& cache = CacheMatrix(entity, kCacheInverseLocal);
    if ((entity.validCaches & Bit(kCacheInverseLocal)) == 0) {
        // Not valid, so it is formed in the cache itself, which then keeps it.
        InverseLocalMatrix(entity, cache);
        entity.validCaches |= Bit(kCacheInverseLocal);
    }
    return cache;
}

void InvalidateEntLocalCaches(EntityRecord& entity) {
    NoteEntCullChange(entity);
    entity.moveAxesValid = false;
    entity.validCaches &= kWorldCacheBits;
    if (entity.rotationDependants == 0) return;
    CarryDecrements(entity, true, entity.positionDependants > 0);
    InvalidateEntWorldCaches(entity);
}

void InvalidateEntWorldCaches(EntityRecord& entity) {
    if (const std::uint8_t world = entity.validCaches & kWorldCacheBits; world != 0) {
        entity.validCaches &= static_cast<std::uint8_t>(~kWorldCacheBits);
        entity.rotationDependants -= CacheCount(world);
        if (entity.rotationDependants == 0) {
            entity.positionDependants = 0;
            return;
        }
    }
    entity.positionDependants = 0;
    entity.rotationDependants = 0;
    ForEachChild(entity, [](EntityRecord& child) {
        if (child.rotationDependants > 0) InvalidateEntWorldCaches(child);
    });
}

void InvalidateEntPositionDependants(EntityRecord& entity) {
    CarryDecrements(entity, entity.rotationDependants == entity.positionDependants, true);
    InvalidateEntWorldPositionCaches(entity);
}

void InvalidateEntWorldPositionCaches(EntityRecord& entity) {
    if (const std::uint8_t position = entity.validCaches & kWorldPositionCacheBits; position != 0) {
        entity.validCaches &= static_cast<std::uint8_t>(~kWorldPositionCacheBits);
        entity.rotationDependants -= CacheCount(position);
        entity.positionDependants -= CacheCount(position);
        if (entity.positionDependants == 0) return;
    }
    entity.positionDependants = 0;
    ForEachChild(entity, [&entity](EntityRecord& child) {
        if (child.positionDependants == 0) return;
        InvalidateEntWorldPositionCaches(child);
        if (child.rotationDependants == 0) --entity.rotationDependants;  // the child no longer counts
    });
}

}  // namespace orv::scene
