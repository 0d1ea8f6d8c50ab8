// The absolute transform commands: matrices, position, rotation and scale, the time settings and
// the reset.
#include "gen/commands/scene.h"
#include "render/math/program_memory.h"
#include "scene/command_args.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {

// Asking for the global position of an entity without a parent gives its stored one.
Vector3 Position(std::uintptr_t entity, std::int32_t global) {
    Vector3 out;
    GetEntPosition(Ent(entity), out, Truth(global));
    return out;
}

EulerAngles Rotation(std::uintptr_t entity, std::int32_t global) {
    EulerAngles out;
    GetEntRotation(Ent(entity), out, Truth(global));
    return out;
}

// Visits the entity before its children. The visitor is copied at each level, so it has to leave
// its results in the records or behind references, not in its own members.
template <class Visit>
void ForSubtree(EntityRecord& entity, bool recursive, Visit visit) {
    visit(entity);
    if (recursive) ForEachChild(entity, [&visit](EntityRecord& child) { ForSubtree(child, true, visit); });
}

}  // namespace

// The matrix is split into position, rotation and scale, each set in turn and each subject to the
// time factor. Scales are axis lengths and so never negative, and a non-finite position or
// rotation keeps the entity's current one.
void SetEntMatrix(std::uintptr_t entity, float* matrix, std::int32_t global) {
    if (matrix == nullptr) return;
    SetEntTransformFromMatrix(Ent(entity), render::ReadProgramValue<Matrix4x4>(matrix), Truth(global));
}

void GetEntMatrix(std::uintptr_t entity, float* matrix, std::int32_t global) {
    if (matrix == nullptr) return;
    EntityRecord& e = Ent(entity);
    render::WriteProgramValue(matrix, Truth(global) ? GetEntWorldMatrix(e) : GetEntLocalMatrix(e));
}

void PositionEntEx(std::uintptr_t entity, float* position, std::int32_t global) {
    SetEntPosition(Ent(entity), Vec(position), Truth(global));
}
// The target is absolute, but the time factor still applies: going from x 0 to x 10 at a factor of
// 0.5 stops at 5.
void PositionEnt(std::uintptr_t entity, float x, float y, float z, std::int32_t global) {
    SetEntPosition(Ent(entity), {x, y, z}, Truth(global));
}
void RotateEntEx(std::uintptr_t entity, float* angles, std::int32_t global) {
    SetEntRotation(Ent(entity), Angles(angles), Truth(global));
}
// The angles go through a matrix or Euler conversion before they are stored, so the getters can
// return a different triple for the same orientation.
void RotateEnt(std::uintptr_t entity, float pitch, float yaw, float roll, std::int32_t global) {
    SetEntRotation(Ent(entity), {pitch, yaw, roll}, Truth(global));
}
void ScaleEntEx(std::uintptr_t entity, float* scale) { SetEntScale(Ent(entity), Vec(scale)); }
// With sphere colliders the first component that differs sets all three: from {1, 1, 1}, a request
// for {1, 3, 2} gives {3, 3, 3}.
void ScaleEnt(std::uintptr_t entity, float x, float y, float z) { SetEntScale(Ent(entity), {x, y, z}); }

// Only stores the value. It takes effect while the entity has kEntUsesCustomTime set and
// kEntIgnoresWorldTime clear.
void SetEntCustomTime(std::uintptr_t entity, float time, std::int32_t recursive) {
    ForSubtree(Ent(entity), Truth(recursive), [time](EntityRecord& e) { e.node.customTime = time; });
}
// The flag has the opposite sense to the argument. While set it fixes the factor at 1 and outranks
// a custom time.
void SetEntUsesTime(std::uintptr_t entity, std::int32_t uses, std::int32_t recursive) {
    const bool on = Truth(uses);
    ForSubtree(Ent(entity), Truth(recursive), [on](EntityRecord& e) {
        if (on)
            e.flags &= ~kEntIgnoresWorldTime;
        else
            e.flags |= kEntIgnoresWorldTime;
    });
}
// An entity with neither time flag takes the factor from its nearest flagged ancestor, so even a
// call that is not recursive can change the speed of its descendants.
void SetEntUsesCustomTime(std::uintptr_t entity, std::int32_t uses, std::int32_t recursive) {
    const bool on = Truth(uses);
    ForSubtree(Ent(entity), Truth(recursive), [on](EntityRecord& e) {
        if (on)
            e.flags |= kEntUsesCustomTime;
        else
            e.flags &= ~kEntUsesCustomTime;
    });
}

void GetEntPosEx(std::uintptr_t entity, float* out, std::int32_t global) {
    render::WriteProgramValue(out, Position(entity, global));
}
void GetEntPos(std::uintptr_t entity, float* x, float* y, float* z, std::int32_t global) {
    Write3(x, y, z, Position(entity, global));
}
float GetEntPosX(std::uintptr_t entity, std::int32_t global) { return Position(entity, global).x; }
float GetEntPosY(std::uintptr_t entity, std::int32_t global) { return Position(entity, global).y; }
float GetEntPosZ(std::uintptr_t entity, std::int32_t global) { return Position(entity, global).z; }

void GetEntRotEx(std::uintptr_t entity, float* out, std::int32_t global) {
    render::WriteProgramValue(out, Rotation(entity, global));
}
void GetEntRot(std::uintptr_t entity, float* x, float* y, float* z, std::int32_t global) {
    Write3(x, y, z, Rotation(entity, global));
}
// Each global read converts the whole world rotation matrix to angles, so GetEntRot gets all three
// for the cost of one.
float GetEntRotX(std::uintptr_t entity, std::int32_t global) { return Rotation(entity, global).pitch; }
float GetEntRotY(std::uintptr_t entity, std::int32_t global) { return Rotation(entity, global).yaw; }
float GetEntRotZ(std::uintptr_t entity, std::int32_t global) { return Rotation(entity, global).roll; }

void GetEntScaleEx(std::uintptr_t entity, float* out) { render::WriteProgramValue(out, Ent(entity).scale); }
void GetEntScale(std::uintptr_t entity, float* x, float* y, float* z) { Write3(x, y, z, Ent(entity).scale); }
// The scale is the entity's own, without its parents' share.
float GetEntScaleX(std::uintptr_t entity) { return Ent(entity).scale.x; }
float GetEntScaleY(std::uintptr_t entity) { return Ent(entity).scale.y; }
float GetEntScaleZ(std::uintptr_t entity) { return Ent(entity).scale.z; }

// Returns the stored value even while the flag is off, so it need not be the factor in use.
float GetEntCustomTime(std::uintptr_t entity) { return Ent(entity).node.customTime; }
// Reports the entity's own flag, not what it inherits from its ancestors.
std::int32_t GetEntUsesTime(std::uintptr_t entity) { return Answer((Ent(entity).flags & kEntIgnoresWorldTime) == 0); }
std::int32_t GetEntUsesCustomTime(std::uintptr_t entity) {
    return Answer((Ent(entity).flags & kEntUsesCustomTime) != 0);
}

// Keeps position, rotation and scale but makes them the previous transform too, so no movement is
// left over from before the reset. Children are reset before their parent, and an entity with a
// collision group has its body rebuilt; if that fails the group becomes 0.
void ResetEnt(std::uintptr_t entity, std::int32_t recursive) { ResetEntState(Ent(entity), Truth(recursive)); }

}  // namespace orv::cmd
