// The force and impulse commands: each posts a push to the body's command queue (children first
// when recursive). The float forms make the vectors of the address forms, so both post the same
// command. A vector argument is the address of three floats.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/body_forces.h"
#include "physics/properties/body_properties.h"

namespace orv::cmd {
namespace {

using physics::BodyPush;

// The common end of every command here: the handle becomes the entity record and is dereferenced
// at once, so it must name an existing entity. Any nonzero recursive, negative included, counts as
// true.
void Push(std::uintptr_t handle, BodyPush push, render::Vector3 value, render::Vector3 relative,
          std::int32_t recursive) {
    physics::PostEntPush(*FromHandle<scene::EntityRecord>(handle), push, value, relative, recursive != 0);
}

// Copies the three floats before anything is posted, so the caller may reuse or free its array as
// soon as the command returns. The address must hold three readable floats, since nothing tests it
// for null.
render::Vector3 Read(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

void ApplyEntForceEx(std::uintptr_t handle, float* force, float* relative, std::int32_t recursive) {
    Push(handle, BodyPush::Force, Read(force), Read(relative), recursive);
}

// The first three numbers are the force and the last three the relative vector: (0, 10, 0, 1, 0,
// 0) posts the value {0, 10, 0} with the relative {1, 0, 0}.
void ApplyEntForce(std::uintptr_t handle, float fx, float fy, float fz, float px, float py, float pz,
                   std::int32_t recursive) {
    Push(handle, BodyPush::Force, {fx, fy, fz}, {px, py, pz}, recursive);
}

// A central push has no relative vector, so {} fills that argument with zeros; the BodyPush kind
// is what tells it from a force with a zero offset.
void ApplyEntCentralForceEx(std::uintptr_t handle, float* force, std::int32_t recursive) {
    Push(handle, BodyPush::CentralForce, Read(force), {}, recursive);
}

void ApplyEntCentralForce(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    Push(handle, BodyPush::CentralForce, {x, y, z}, {}, recursive);
}

void ApplyEntImpulseEx(std::uintptr_t handle, float* impulse, float* relative, std::int32_t recursive) {
    Push(handle, BodyPush::Impulse, Read(impulse), Read(relative), recursive);
}

void ApplyEntImpulse(std::uintptr_t handle, float ix, float iy, float iz, float px, float py, float pz,
                     std::int32_t recursive) {
    Push(handle, BodyPush::Impulse, {ix, iy, iz}, {px, py, pz}, recursive);
}

void ApplyEntCentralImpulseEx(std::uintptr_t handle, float* impulse, std::int32_t recursive) {
    Push(handle, BodyPush::CentralImpulse, Read(impulse), {}, recursive);
}

void ApplyEntCentralImpulse(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    Push(handle, BodyPush::CentralImpulse, {x, y, z}, {}, recursive);
}

void ApplyEntTorqueEx(std::uintptr_t handle, float* torque, std::int32_t recursive) {
    Push(handle, BodyPush::Torque, Read(torque), {}, recursive);
}

// Torque kinds use the value argument for the torque itself and, like the central ones, leave the
// relative vector empty.
void ApplyEntTorque(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    Push(handle, BodyPush::Torque, {x, y, z}, {}, recursive);
}

void ApplyEntTorqueImpulseEx(std::uintptr_t handle, float* torque, std::int32_t recursive) {
    Push(handle, BodyPush::TorqueImpulse, Read(torque), {}, recursive);
}

void ApplyEntTorqueImpulse(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    Push(handle, BodyPush::TorqueImpulse, {x, y, z}, {}, recursive);
}

// The clear goes through the same post as the pushes instead of resetting the body here. Its kind
// carries the whole meaning, and both vectors are fillers.
void ClearEntForces(std::uintptr_t handle, std::int32_t recursive) {
    Push(handle, BodyPush::ClearForces, {}, {}, recursive);
}

}  // namespace orv::cmd
