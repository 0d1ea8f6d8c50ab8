// The relative motion, pointing and orbit commands.
#include "gen/commands/scene.h"
#include "render/math/program_memory.h"
#include "scene/command_args.h"
#include "scene/transforms/relative_motion.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {

// Shared by every orbit centre getter below. The whole point is worked out on each call, even when
// just one component is wanted.
Vector3 OrbitCentre(std::uintptr_t entity, std::int32_t global) {
    Vector3 out;
    GetEntOrbitCenterPoint(Ent(entity), out, Truth(global));
    return out;
}

// The axis counterpart of OrbitCentre, with the same cost for a single component.
Vector3 OrbitAxis(std::uintptr_t entity, std::int32_t global) {
    Vector3 out;
    GetEntOrbitAxisVector(Ent(entity), out, Truth(global));
    return out;
}

}  // namespace

// The commands ending in Ex take their vector through one pointer into the program's memory, and
// the plain ones take three floats. Both forms reach the same core function, so a change of
// behaviour belongs there and not here.
void MoveEntEx(std::uintptr_t entity, float* v) { MoveEntCore(Ent(entity), Vec(v)); }
void MoveEnt(std::uintptr_t entity, float x, float y, float z) { MoveEntCore(Ent(entity), {x, y, z}); }

// Flags arrive as 32-bit integers from the program and pass through Truth before they reach a core
// function.
void TranslateEntEx(std::uintptr_t entity, float* v, std::int32_t global) {
    TranslateEntCore(Ent(entity), Vec(v), Truth(global));
}
void TranslateEnt(std::uintptr_t entity, float x, float y, float z, std::int32_t global) {
    TranslateEntCore(Ent(entity), {x, y, z}, Truth(global));
}

// The angles are in pitch, yaw, roll order, as in the three-float form below.
void TurnEntEx(std::uintptr_t entity, float* angles) { TurnEntCore(Ent(entity), Angles(angles)); }
void TurnEnt(std::uintptr_t entity, float pitch, float yaw, float roll) {
    TurnEntCore(Ent(entity), {pitch, yaw, roll});
}

// The two flags are separate arguments of the core and sit side by side with the same type, so
// swapping them would still compile.
void TurnEntLocalEx(std::uintptr_t entity, float* angles, std::int32_t global, std::int32_t parentAxes) {
    TurnEntLocalCore(Ent(entity), Angles(angles), Truth(global), Truth(parentAxes));
}
void TurnEntLocal(std::uintptr_t entity, float pitch, float yaw, float roll, std::int32_t global,
                  std::int32_t parentAxes) {
    TurnEntLocalCore(Ent(entity), {pitch, yaw, roll}, Truth(global), Truth(parentAxes));
}

// The axis number and the rate go on unchecked by this layer; any limits on them are up to
// PointEntCore.
void PointEntEx(std::uintptr_t entity, float* point, std::int32_t axis, float rate, std::int32_t orbit) {
    PointEntCore(Ent(entity), Vec(point), axis, rate, Truth(orbit));
}
void PointEnt(std::uintptr_t entity, float x, float y, float z, std::int32_t axis, float rate, std::int32_t orbit) {
    PointEntCore(Ent(entity), {x, y, z}, axis, rate, Truth(orbit));
}
// The target goes through EntOrNull, unlike the entity being turned, so the core has to be ready
// for a null target.
void PointEntAtEnt(std::uintptr_t entity, std::uintptr_t other, std::int32_t axis, float rate, std::int32_t orbit) {
    PointEntAtEntCore(Ent(entity), EntOrNull(other), axis, rate, Truth(orbit));
}

// Takes a direction where PointEntEx takes a point; the remaining arguments match in order and
// type.
void AlignEntEx(std::uintptr_t entity, float* direction, std::int32_t axis, float rate, std::int32_t orbit) {
    AlignEntCore(Ent(entity), Vec(direction), axis, rate, Truth(orbit));
}
void AlignEnt(std::uintptr_t entity, float x, float y, float z, std::int32_t axis, float rate, std::int32_t orbit) {
    AlignEntCore(Ent(entity), {x, y, z}, axis, rate, Truth(orbit));
}
// As in PointEntAtEnt, only the second entity may be null.
void AlignEntToEnt(std::uintptr_t entity, std::uintptr_t other, std::int32_t axis, float rate, std::int32_t orbit) {
    AlignEntToEntCore(Ent(entity), EntOrNull(other), axis, rate, Truth(orbit));
}

void OrbitEnt(std::uintptr_t entity, float angle) { OrbitEntCore(Ent(entity), angle); }

// The global flag has to match the one used when reading the centre back, or the two values may be
// in different spaces.
void SetEntOrbitCenterEx(std::uintptr_t entity, float* centre, std::int32_t global) {
    SetEntOrbitCenterCore(Ent(entity), Vec(centre), Truth(global));
}
void SetEntOrbitCenter(std::uintptr_t entity, float x, float y, float z, std::int32_t global) {
    SetEntOrbitCenterCore(Ent(entity), {x, y, z}, Truth(global));
}
// The axis setters go to UpdateEntOrbitAxis, whereas the centre setters go to
// SetEntOrbitCenterCore.
void SetEntOrbitAxisEx(std::uintptr_t entity, float* axis, std::int32_t global) {
    UpdateEntOrbitAxis(Ent(entity), Vec(axis), Truth(global));
}
void SetEntOrbitAxis(std::uintptr_t entity, float x, float y, float z, std::int32_t global) {
    UpdateEntOrbitAxis(Ent(entity), {x, y, z}, Truth(global));
}

// The point is complete in a temporary before anything is written to the program's memory.
void GetEntOrbitCenterEx(std::uintptr_t entity, float* out, std::int32_t global) {
    render::WriteProgramValue(out, OrbitCentre(entity, global));
}
// The three targets are separate pointers here, while the Ex form writes x, y and z together at
// one address.
void GetEntOrbitCenter(std::uintptr_t entity, float* x, float* y, float* z, std::int32_t global) {
    Write3(x, y, z, OrbitCentre(entity, global));
}
// Reading all three components this way works the centre out three times; GetEntOrbitCenter does
// it once.
float GetEntOrbitCenterX(std::uintptr_t entity, std::int32_t global) { return OrbitCentre(entity, global).x; }
float GetEntOrbitCenterY(std::uintptr_t entity, std::int32_t global) { return OrbitCentre(entity, global).y; }
float GetEntOrbitCenterZ(std::uintptr_t entity, std::int32_t global) { return OrbitCentre(entity, global).z; }

// Follows the centre getters: the axis is fetched whole, then written through one pointer, through
// three, or returned by component.
void GetEntOrbitAxisEx(std::uintptr_t entity, float* out, std::int32_t global) {
    render::WriteProgramValue(out, OrbitAxis(entity, global));
}
void GetEntOrbitAxis(std::uintptr_t entity, float* x, float* y, float* z, std::int32_t global) {
    Write3(x, y, z, OrbitAxis(entity, global));
}
float GetEntOrbitAxisX(std::uintptr_t entity, std::int32_t global) { return OrbitAxis(entity, global).x; }
float GetEntOrbitAxisY(std::uintptr_t entity, std::int32_t global) { return OrbitAxis(entity, global).y; }
float GetEntOrbitAxisZ(std::uintptr_t entity, std::int32_t global) { return OrbitAxis(entity, global).z; }

}  // namespace orv::cmd
