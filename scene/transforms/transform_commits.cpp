// Changing an entity's transform: the time factor, the targets, the commit shared by every change,
// the absolute setters and getters, the decomposition of a matrix, and the reset.
#include "scene/transforms/transform_commits.h"

#include <cmath>
#include <cstring>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "render/math/vector_ops.h"
#include "scene/entities/entity_relink.h"
#include "scene/scene_ports.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"
#include "scene/worlds/world_record.h"

namespace orv::scene {

using namespace orv::render;

namespace {

Vector3 Towards(Vector3 from, Vector3 to, float f) {
    return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f};
}

// The first change in a tick keeps the transform the entity had when the tick began. The previous
// local matrix is rebuilt from those values when the swept box next needs it.
void SnapshotPreviousTransform(EntityRecord& entity) {
    const std::uint32_t frame = FrameCounter();
    if (entity.frameStamps[kStampSnapshot] == frame) return;
    entity.frameStamps[kStampPreviousLocal] = frame - 1;
    entity.frameStamps[kStampSnapshot] = frame;
    entity.previousPosition = entity.position;
    entity.previousRotation = entity.rotation;
    entity.previousScale = entity.scale;
    entity.snapshotRenderStamp = Scene().renderFrameNumber + 1;
}

void FinishCommit(EntityRecord& entity) {
    MarkEntDirty(entity, kEntTransformChanged);
    if ((entity.flags & kEntHasTransformHook) != 0) entity.transformHook(entity);
}

bool Finite(float v) { return std::isfinite(v); }

// The angles of a rotation matrix turned into the parent's space: the readback of the rotation
// times the parent's inverse world rotation. Both have a zero translation and (0, 0, 0, 1) as
// column 3, so the 4x4 product adds only 0 x 0 to each element of the 3x3 part, which changes no
// sum; the readback forms only the five elements of the 3x3 product it reads.
void TurnIntoParent(EulerAngles& out, const Matrix4x4& rotation, EntityRecord& parent) {
    ProductToEuler(out, rotation, GetEntInverseWorldRotationMatrix(parent));
}

// Equal in every bit (so -0 differs from 0 and a NaN equals only itself).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The time factor, the position commit and the position target are built inline into the setters
// (a character's position is set twice a tick, by the program and by the hand-over of its sweep);
// the named functions below are the same code.
[[gnu::always_inline]] inline float TimeFactor(const EntityRecord& entity) {
    const EntityRecord* top = &entity;
    for (const EntityRecord* e = &entity; e != nullptr; e = e->Parent()) {
        // One test of both flags per level: an entity with neither passes on to its parent.
        if (const std::uint32_t time = e->flags & (kEntIgnoresWorldTime | kEntUsesCustomTime); time != 0)
            return (time & kEntIgnoresWorldTime) != 0 ? 1.0f : e->node.customTime;
        top = e;
    }
    const SceneRoot* world = top->node.world;
    return world != nullptr ? world->timeScale : 1.0f;
}

[[gnu::always_inline]] inline void CommitPosition(EntityRecord& entity, Vector3 target) {
    SnapshotPreviousTransform(entity);
    entity.position = target;
    InvalidateEntPositionCaches(entity);
    FinishCommit(entity);
    if (!ApplyingPhysicsResults()) GetScenePorts().pushPositionToBody(entity);
}

[[gnu::always_inline]] inline void ApplyPositionTarget(EntityRecord& entity, Vector3 target) {
    const float f = TimeFactor(entity);
    if (f != 1.0f) target = Towards(entity.position, target, f);
    CommitPosition(entity, target);
}

}  // namespace

float GetEntTimeFactor(const EntityRecord& entity) { return TimeFactor(entity); }

void ApplyEntPositionTarget(EntityRecord& entity, Vector3 target) { ApplyPositionTarget(entity, target); }

void ApplyEntRotationTarget(EntityRecord& entity, EulerAngles target, bool converted) {
    if (!converted) EulerRoundTrip(target, target);
    const float f = GetEntTimeFactor(entity);
    if (f != 1.0f) InterpolateRotation(target, entity.rotation, target, f);
    CommitEntRotation(entity, target);
}

void ApplyEntScaleTarget(EntityRecord& entity, Vector3 target) {
    const float f = GetEntTimeFactor(entity);
    if (f != 1.0f) target = Towards(entity.scale, target, f);
    CommitEntScale(entity, target);
}

void CommitEntPosition(EntityRecord& entity, Vector3 target) { CommitPosition(entity, target); }

void CommitEntRotation(EntityRecord& entity, EulerAngles target) {
    SnapshotPreviousTransform(entity);
    entity.rotation = target;
    entity.frameStamps[kStampRotationChange] = FrameCounter();
    InvalidateEntLocalCaches(entity);
    FinishCommit(entity);
    if (!ApplyingPhysicsResults()) GetScenePorts().pushRotationToBody(entity);
}

void CommitEntScale(EntityRecord& entity, Vector3 target) {
    SnapshotPreviousTransform(entity);
    entity.scale = target;
    InvalidateEntPositionCaches(entity);
    FinishCommit(entity);
}

void SetEntPosition(EntityRecord& entity, Vector3 position, bool global) {
    if (global)
        if (EntityRecord* parent = entity.Parent()) TransformCoord(position, GetEntInverseWorldMatrix(*parent));
    ApplyPositionTarget(entity, position);
}

void SetEntRotation(EntityRecord& entity, EulerAngles angles, bool global) {
    EntityRecord* parent = global ? entity.Parent() : nullptr;
    if (parent == nullptr) {
        ApplyEntRotationTarget(entity, angles, false);
        return;
    }
    Matrix4x4 m;
    MatrixRotationEuler(m, angles);
    TurnIntoParent(angles, m, *parent);
    ApplyEntRotationTarget(entity, angles, true);
}

namespace {

// The commit of SetEntPositionRotation, from the targets it computed; inline in both setters (a
// moved body's copy-back makes one of them).
[[gnu::always_inline]] inline void CommitPositionRotation(EntityRecord& entity, Vector3 position, EulerAngles angles) {
    const float f = TimeFactor(entity);
    if (f != 1.0f) {
        position = Towards(entity.position, position, f);
        InterpolateRotation(angles, entity.rotation, angles, f);
    }
    // The caches are a function of the values: when both come back bit for bit (a static parent
    // of moved bodies is queued with them on every step), every cache still holds what it would
    // be computed to, and only the change is noted.
    const bool same = SameBits(entity.position, position) && SameBits(entity.rotation, angles);
    // One commit for both: the rotation's invalidation covers every cache the position's does.
    SnapshotPreviousTransform(entity);
    entity.position = position;
    entity.rotation = angles;
    entity.frameStamps[kStampRotationChange] = FrameCounter();
    if (same)
        NoteEntCullChange(entity);
    else
        InvalidateEntLocalCaches(entity);
    FinishCommit(entity);
    if (!ApplyingPhysicsResults()) {
        GetScenePorts().pushPositionToBody(entity);
        GetScenePorts().pushRotationToBody(entity);
    }
}

}  // namespace

void SetEntPositionRotation(EntityRecord& entity, Vector3 position, EulerAngles angles, bool global) {
    // The targets exactly as SetEntPosition and SetEntRotation compute them: the parent's caches
    // do not depend on the entity's own transform, so both are read before either change.
    EntityRecord* parent = global ? entity.Parent() : nullptr;
    if (parent != nullptr) {
        const InverseWorldMatrices inverse = GetEntInverseWorldMatrices(*parent);
        Matrix4x4 m;
        MatrixRotationEuler(m, angles);
        TransformCoord(position, inverse.position);
        ProductToEuler(angles, m, inverse.rotation);
    } else {
        EulerRoundTrip(angles, angles);
    }
    CommitPositionRotation(entity, position, angles);
}

void SetEntGlobalRotationMatrix(EntityRecord& entity, Vector3 position, const Matrix4x4& rotation) {
    EulerAngles angles;
    if (EntityRecord* parent = entity.Parent()) {
        const InverseWorldMatrices inverse = GetEntInverseWorldMatrices(*parent);
        TransformCoord(position, inverse.position);
        ProductToEuler(angles, rotation, inverse.rotation);
    } else {
        EulerAngles raw;
        MatrixToEulerWithRoundTrip(raw, angles, rotation);
    }
    CommitPositionRotation(entity, position, angles);
}

void SetEntPositionNormalisedRotation(EntityRecord& entity, Vector3 position, EulerAngles normalised) {
    CommitPositionRotation(entity, position, normalised);
}

void SetEntScale(EntityRecord& entity, Vector3 scale) {
    SceneState& state = Scene();
    if (entity.body.sphereColliders != 0) {
        // A sphere collider needs a uniform scale: the first component that changes sets all three.
        scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        float uniform = scale.x;
        bool differs = true;
        if (scale.x != entity.scale.x)
            uniform = scale.x;
        else if (scale.y != entity.scale.y)
            uniform = scale.y;
        else if (scale.z != entity.scale.z)
            uniform = scale.z;
        else
            differs = false;
        if (differs) scale = {uniform, uniform, uniform};
        if (differs || state.scaleSync) GetScenePorts().pushScaleToShapes(entity, scale);
    } else if (entity.body.motionState != nullptr) {
        GetScenePorts().pushScaleToShapes(entity, scale);
    }
    ApplyEntScaleTarget(entity, scale);
}

void SetEntTransformFromMatrix(EntityRecord& entity, const Matrix4x4& m, bool global) {
    Vector3 origin{0, 0, 0};
    TransformCoord(origin, m);
    std::array<Vector3, 3> axes{};
    Vector3 scale{};
    float* scaleOf[3] = {&scale.x, &scale.y, &scale.z};
    int zeroAxes = 0;
    for (int i = 0; i < 3; ++i) {
        Vector3 unit{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f};
        TransformCoord(unit, m);
        Vector3 axis{unit.x - origin.x, unit.y - origin.y, unit.z - origin.z};
        const float length = Length(axis);
        if (Finite(length) && length > 0.0f) {
            *scaleOf[i] = length;
            axes[static_cast<std::size_t>(i)] = {axis.x / length, axis.y / length, axis.z / length};
        } else {
            ++zeroAxes;  // scale 0 and no direction from this axis
        }
    }
    // One axis without a direction is the cross product of the other two, so the rotation of a
    // flattened matrix survives; with more missing, their rows stay zero.
    if (zeroAxes == 1)
        for (int i = 0; i < 3; ++i)
            if (*scaleOf[i] == 0.0f)
                axes[static_cast<std::size_t>(i)] =
                    Cross(axes[static_cast<std::size_t>((i + 1) % 3)], axes[static_cast<std::size_t>((i + 2) % 3)]);
    Matrix4x4 rotation;
    Mat4Identity(rotation);
    for (int r = 0; r < 3; ++r) {
        rotation(r, 0) = axes[static_cast<std::size_t>(r)].x;
        rotation(r, 1) = axes[static_cast<std::size_t>(r)].y;
        rotation(r, 2) = axes[static_cast<std::size_t>(r)].z;
    }
    EulerAngles angles;
    MatrixToEuler(angles, rotation, false);
    if (!Finite(origin.x) || !Finite(origin.y) || !Finite(origin.z)) origin = entity.position;
    if (!Finite(angles.pitch) || !Finite(angles.yaw) || !Finite(angles.roll)) angles = entity.rotation;
    SetEntPosition(entity, origin, global);
    SetEntRotation(entity, angles, global);
    SetEntScale(entity, scale);
}

void GetEntPosition(EntityRecord& entity, Vector3& out, bool global) {
    if (global && entity.Parent() != nullptr) {
        const Matrix4x4& world = GetEntWorldMatrix(entity);
        out = {world(3, 0), world(3, 1), world(3, 2)};
        return;
    }
    out = entity.position;
}

void GetEntRotation(EntityRecord& entity, EulerAngles& out, bool global) {
    if (global && entity.Parent() != nullptr) {
        MatrixToEuler(out, GetEntWorldRotationMatrix(entity), false);
        return;
    }
    out = entity.rotation;
}

void ResetEntState(EntityRecord& entity, bool recursive) {
    if (recursive) ForEachChild(entity, [](EntityRecord& child) { ResetEntState(child, true); });
    InvalidateEntLocalCaches(entity);
    GetScenePorts().releaseEntTweenSteps(entity);
    // An entity stepped on this tick is stepped again: it goes back to the current tick's list.
    SceneState& state = Scene();
    if (entity.lastAnimatedTick == state.tickNumber && (entity.flags & kEntAnimListed) != 0) {
        LinkAnimatedEnt(entity, false);
        entity.lastAnimatedTick = state.tickNumber - 1;
        LinkAnimatedEnt(entity, true);
    }
    const std::uint32_t before = FrameCounter() - 1;
    for (int stamp : {kStampRotationChange, kStampSpriteScale, kStampPreviousLocal, kStampTweenStep, kStampSweptBox})
        entity.frameStamps[static_cast<std::size_t>(stamp)] = before;
    entity.ownSweptStamp = before;
    entity.previousPosition = entity.position;
    entity.previousRotation = entity.rotation;
    entity.previousScale = entity.scale;
    entity.snapshotRenderStamp = Scene().renderFrameNumber + 1;
    if (entity.collisionGroup != 0) {
        WorldRecord* world = WorldRecordOf(entity);
        // The world's physics world survives the rebuild while it is held one user higher.
        const bool held = world != nullptr && AcquireWorldPhysics(*world);
        if (!GetScenePorts().rebuildEntBody(entity)) entity.collisionGroup = 0;
        if (held) ReleaseWorldPhysics(*world);
    }
}

}  // namespace orv::scene
