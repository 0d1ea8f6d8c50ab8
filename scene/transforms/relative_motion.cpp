/*
 * Turns relative requests into absolute targets in the parent's space, the space in which an
 * entity stores its position, rotation, orbit centre and orbit axis. Vectors are rows here, so the
 * left factor of a matrix product acts first and row 3 holds the translation. The pointing and
 * entity-to-entity forms work out a world direction and pass it to AlignEntCore, which checks it
 * and chooses Euler blending or an orbit. The time factor enters once per change: in the target
 * functions, or in OrbitEntCore, which commits directly.
 */
#include "scene/transforms/relative_motion.h"

#include <algorithm>
#include <cmath>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "render/math/vector_ops.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"

namespace orv::scene {

using namespace orv::render;

namespace {

std::int32_t ClampAxis(std::int32_t axis) { return std::clamp(axis, 1, 3); }

// Any value but 1 and 2 gives z, so callers clamp first: an unclamped 0 would mean z here and x in
// AlignEntCore.
Vector3 UnitAxis(std::int32_t axis) {
    return axis == 1 ? Vector3{1, 0, 0} : axis == 2 ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
}

Vector3 Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scaled(Vector3 v, float f) { return {v.x * f, v.y * f, v.z * f}; }

Vector3 WorldPosition(EntityRecord& entity) {
    const Matrix4x4& world = GetEntWorldMatrix(entity);
    return {world(3, 0), world(3, 1), world(3, 2)};
}

// Normalises unless the squared length is 0 or already 1.
void NormalizeUnlessUnitOrZero(Vector3& v) {
    const float lengthSq = LengthSq(v);
    if (lengthSq != 0.0f && lengthSq != 1.0f) NormalizeVector(v);
}

// A unit vector perpendicular to the unit vector u.
Vector3 Perpendicular(Vector3 u) {
    Vector3 p = Cross(u, std::fabs(u.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0});
    NormalizeVector(p);
    return p;
}

// Borrows the entity's stored orbit axis and centre for one call of OrbitEntCore and then puts
// them back. Both u and d must be unit vectors in world space, because their dot product is used
// as a cosine.
void AlignByOrbit(EntityRecord& entity, Vector3 d, std::int32_t axis, float rate) {
    Vector3 u = UnitAxis(axis);
    TransformCoord(u, GetEntWorldRotationMatrix(entity));
    const Vector3 savedAxis = entity.orbitAxis;
    const Vector3 savedCentre = entity.orbitCentre;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float cosine = std::clamp(Dot(u, d), -1.0f, 1.0f);
    Vector3 turnAxis = Cross(u, d);
    // Pointing straight away has no cross product; any axis perpendicular to u turns it round.
    if (LengthSq(turnAxis) == 0.0f && cosine < 0.0f) turnAxis = Perpendicular(u);
    // The cross product is a world direction, so it is converted to the parent's space. If u
    // already equals d it is zero and the y axis stands in, which does no harm as the angle is 0.
    UpdateEntOrbitAxis(entity, turnAxis, true);
    // A zero centre is the origin of the parent's space, so the position swings about that point
    // along with the turn.
    entity.orbitCentre = {0, 0, 0};
    // With u and d at right angles the cosine is 0 and acos gives 90 degrees; a rate of 0.5 then
    // asks for a 45 degree turn.
    OrbitEntCore(entity, static_cast<float>(std::acos(static_cast<double>(cosine)) * kRadiansToDegrees * rate));
    entity.orbitAxis = savedAxis;
    entity.orbitCentre = savedCentre;
}

void AlignByEuler(EntityRecord& entity, Vector3 d, std::int32_t axis, float rate) {
    const EulerAngles current = entity.rotation;
    // The basis carries the chosen axis onto z, and the pitch and yaw of d then carry z onto d.
    // That is why basis is the left factor below.
    Matrix4x4 basis;
    if (axis == 1)
        MatrixRotationY(basis, -90.0f);
    else if (axis == 2)
        MatrixRotationX(basis, 90.0f);
    else
        Mat4Identity(basis);
    if (EntityRecord* parent = entity.Parent()) TransformCoord(d, GetEntInverseWorldRotationMatrix(*parent));
    EulerAngles pointing;
    VectorToRotation(pointing, d);
    Matrix4x4 m;
    MatrixRotationEuler(m, {pointing.pitch, pointing.yaw, 0.0f});
    Mat3x3Multiply(m, basis, m);
    EulerAngles target;
    MatrixToEuler(target, m, false);
    EulerAngles blended;
    InterpolateRotation(blended, current, target, rate);
    // The blend is already in the parent's space, hence not global. The setter applies the time
    // factor on top of rate: 0.5 and 0.5 cover about a quarter of the way.
    SetEntRotation(entity, blended, false);
}

}  // namespace

void UpdateEntMoveAxes(EntityRecord& entity) {
    if (entity.moveAxesValid) return;
    const Matrix4x4& rotation = GetEntLocalRotationMatrix(entity);
    // The order forward, right, up is the one MoveEntCore unpacks.
    entity.moveAxes = {Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{0, 1, 0}};
    for (Vector3& axis : entity.moveAxes) TransformCoord(axis, rotation);
    entity.moveAxesValid = true;
}

void MoveEntCore(EntityRecord& entity, Vector3 v) {
    UpdateEntMoveAxes(entity);
    const auto& [forward, right, up] = entity.moveAxes;
    // The move axes and the position are both in the parent's space, so they add directly: v of
    // {0, 0, 2} adds twice the forward axis.
    const Vector3 target = Add(entity.position, Add(Scaled(forward, v.z), Add(Scaled(right, v.x), Scaled(up, v.y))));
    ApplyEntPositionTarget(entity, target);
}

void TranslateEntCore(EntityRecord& entity, Vector3 v, bool global) {
    EntityRecord* parent = global ? entity.Parent() : nullptr;
    if (parent == nullptr) {
        ApplyEntPositionTarget(entity, Add(entity.position, v));
        return;
    }
    // The end point is converted, not v, because the inverse matrix also carries the parent's
    // translation. Under an unrotated parent scaled by 2, a world shift of 4 changes the local
    // position by 2.
    Vector3 target = Add(WorldPosition(entity), v);
    TransformCoord(target, GetEntInverseWorldMatrix(*parent));
    ApplyEntPositionTarget(entity, target);
}

void TurnEntCore(EntityRecord& entity, EulerAngles a) {
    const EulerAngles r = entity.rotation;
    // The summed angles are passed as not converted, so the target step normalises them before
    // blending.
    ApplyEntRotationTarget(entity, {r.pitch + a.pitch, r.yaw + a.yaw, r.roll + a.roll}, false);
}

// The side on which t is multiplied picks the axes: on the left it turns about the entity's own
// axes, on the right about those of the space the other matrix leads to. parentAxes counts only
// when global is set, and without a parent the world branch is used.
void TurnEntLocalCore(EntityRecord& entity, EulerAngles angles, bool global, bool parentAxes) {
    Matrix4x4 t;
    MatrixRotationEuler(t, angles);
    EntityRecord* parent = entity.Parent();
    Matrix4x4 m;
    if (!global) {
        Mat3x3Multiply(m, t, GetEntLocalRotationMatrix(entity));
    } else if (parentAxes && parent != nullptr) {
        Mat3x3Multiply(m, GetEntLocalRotationMatrix(entity), t);
    } else {
        Mat3x3Multiply(m, GetEntWorldRotationMatrix(entity), t);
        // The world result is brought back to the parent's space, where the rotation is stored.
        if (parent != nullptr) Mat3x3Multiply(m, m, GetEntInverseWorldRotationMatrix(*parent));
    }
    EulerAngles target;
    MatrixToEuler(target, m, false);
    ApplyEntRotationTarget(entity, target, true);
}

void AlignEntCore(EntityRecord& entity, Vector3 d, std::int32_t axis, float rate, bool orbit) {
    if (!(rate > 0.0f)) return;
    rate = std::min(rate, 1.0f);
    axis = ClampAxis(axis);
    // A NaN or infinite component makes the squared length non-finite, and such a direction leaves
    // the entity unchanged.
    if (!std::isfinite(LengthSq(d))) return;
    if (orbit) {
        // A zero direction gives no turn axis and no angle to turn by: the entity stays as it is.
        if (LengthSq(d) == 0.0f) return;
        NormalizeUnlessUnitOrZero(d);
        AlignByOrbit(entity, d, axis, rate);
    } else {
        // A zero direction has pitch and yaw 0, so the axis turns towards the parent's z axis.
        AlignByEuler(entity, d, axis, rate);
    }
}

void AlignEntToEntCore(EntityRecord& entity, EntityRecord* other, std::int32_t axis, float rate, bool orbit) {
    if (other == nullptr) return;
    Vector3 d = UnitAxis(ClampAxis(axis));
    TransformCoord(d, GetEntWorldRotationMatrix(*other));
    AlignEntCore(entity, d, axis, rate, orbit);
}

void PointEntCore(EntityRecord& entity, Vector3 point, std::int32_t axis, float rate, bool orbit) {
    AlignEntCore(entity, Sub(point, WorldPosition(entity)), axis, rate, orbit);
}

void PointEntAtEntCore(EntityRecord& entity, EntityRecord* other, std::int32_t axis, float rate, bool orbit) {
    if (other == nullptr) return;
    AlignEntCore(entity, Sub(WorldPosition(*other), WorldPosition(entity)), axis, rate, orbit);
}

// Turns rotation and position together about the stored axis through the stored centre. Undoing
// the axis's yaw and pitch brings it onto z, the roll turns by the angle there, and the same pitch
// and yaw put the axis back.
void OrbitEntCore(EntityRecord& entity, float angle) {
    // Scaled here because the commits below do not scale: 90 degrees at a factor of 0.5 turns 45.
    const float a = angle * GetEntTimeFactor(entity);
    EulerAngles pointing;
    VectorToRotation(pointing, entity.orbitAxis);
    Matrix4x4 undo;
    MatrixRotationInvEuler(undo, {pointing.pitch, pointing.yaw, 0.0f});
    Matrix4x4 turn;
    MatrixRotationEuler(turn, {pointing.pitch, pointing.yaw, a});
    Matrix4x4 m;
    Mat3x3Multiply(m, undo, turn);
    Matrix4x4 rotated;
    Mat3x3Multiply(rotated, GetEntLocalRotationMatrix(entity), m);
    EulerAngles rotation;
    MatrixToEuler(rotation, rotated, false);
    // At x 5 with the centre at x 3 the offset is 2; a half turn about y makes it -2, and the
    // position becomes x 1.
    Vector3 offset = Sub(entity.position, entity.orbitCentre);
    TransformCoord(offset, m);
    const Vector3 position = Add(offset, entity.orbitCentre);
    // Both results are ready before the first commit, which replaces the rotation and invalidates
    // the local caches they were read from.
    CommitEntRotation(entity, rotation);
    CommitEntPosition(entity, position);
}

void SetEntOrbitCenterCore(EntityRecord& entity, Vector3 centre, bool global) {
    if (global)
        if (EntityRecord* parent = entity.Parent()) TransformCoord(centre, GetEntInverseWorldMatrix(*parent));
    entity.orbitCentre = centre;
}

void UpdateEntOrbitAxis(EntityRecord& entity, Vector3 axis, bool global) {
    if (global) {
        if (EntityRecord* parent = entity.Parent()) {
            const Matrix4x4& inverse = GetEntInverseWorldMatrix(*parent);
            // TransformCoord also translates, so the image of the origin is subtracted to leave a
            // direction. With a plain parent at x 10, axis {0, 1, 0} becomes {-10, 1, 0}, and
            // taking away {-10, 0, 0} restores it.
            Vector3 origin{0, 0, 0};
            TransformCoord(axis, inverse);
            TransformCoord(origin, inverse);
            axis = Sub(axis, origin);
        }
    }
    // The stored axis must have a direction for OrbitEntCore, so zero becomes y. Others are
    // normalised, as the parent's scale may have changed their length.
    if (LengthSq(axis) == 0.0f)
        axis = {0, 1, 0};
    else
        NormalizeUnlessUnitOrZero(axis);
    entity.orbitAxis = axis;
}

void GetEntOrbitCenterPoint(EntityRecord& entity, Vector3& out, bool global) {
    out = entity.orbitCentre;
    if (global)
        if (EntityRecord* parent = entity.Parent()) TransformCoord(out, GetEntWorldMatrix(*parent));
}

void GetEntOrbitAxisVector(EntityRecord& entity, Vector3& out, bool global) {
    out = entity.orbitAxis;
    if (!global) return;
    EntityRecord* parent = entity.Parent();
    if (parent == nullptr) return;
    const Matrix4x4& world = GetEntWorldMatrix(*parent);
    TransformCoord(out, world);
    // Row 3 is where the matrix sends the origin, so this removes the translation as
    // UpdateEntOrbitAxis does.
    out = Sub(out, Vector3{world(3, 0), world(3, 1), world(3, 2)});
    NormalizeUnlessUnitOrZero(out);
}

}  // namespace orv::scene
