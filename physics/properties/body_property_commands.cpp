// The body property commands: activation, feedback, mass, surface, damping, factors, gravity and
// velocities. Stored values (mass, factors, the flags) are read from the entity with or without a
// body; body values come from the library body, 0.0 (or an output vector left as it is) without
// one. A vector argument is the address of three floats; the scalar gravity forms use the opposite
// sign of the library's y.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/body_properties.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/properties/body_properties.h"

namespace orv::cmd {
namespace {

using physics::BodyValue;
using physics::BodyVector;

// The result is dereferenced at once, so each command needs the handle of a live entity; there is
// no "no entity" case.
scene::EntityRecord& Ent(std::uintptr_t handle) { return *FromHandle<scene::EntityRecord>(handle); }

// Takes exactly three consecutive floats, so the address must not be null.
render::Vector3 Read(const float* v) { return {v[0], v[1], v[2]}; }

void Write(float* out, const render::Vector3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The result flag can be ignored because a failed read leaves the preset 0.0 in place.
float Value(std::uintptr_t handle, BodyValue which) {
    float v = 0.0f;
    physics::ReadEntBodyValue(Ent(handle), which, v);
    return v;
}

// One component (0 x, 1 y, 2 z) of a body vector; 0.0 without a body.
float Component(std::uintptr_t handle, BodyVector which, int axis) {
    return physics::ReadEntBodyComponent(Ent(handle), which, axis);
}

// The local vector keeps the caller's three floats untouched when the entity has no body.
void WriteVector(std::uintptr_t handle, BodyVector which, float* out) {
    render::Vector3 v{};
    if (physics::ReadEntBodyVector(Ent(handle), which, v)) Write(out, v);
}

}  // namespace

// Any nonzero `recursive` includes the children, here and in the other setters.
void ActivateEnt(std::uintptr_t handle, std::int32_t recursive) {
    physics::ActivateEntBody(Ent(handle), recursive != 0);
}

void DeActivateEnt(std::uintptr_t handle, std::int32_t recursive) {
    physics::DeactivateEntBody(Ent(handle), recursive != 0);
}

// Reports the entity's own flag, not the library's activation state: a body that has merely fallen
// asleep still counts as active, and so does an entity without a body unless it was deactivated.
std::int32_t IsEntActive(std::uintptr_t handle) {
    return (Ent(handle).listFlags & physics::kEntDeactivated) != 0 ? 0 : 1;
}

void SetEntHasFeedback(std::uintptr_t handle, std::int32_t on, std::int32_t recursive) {
    // Only the low byte of `on` counts: 1 and 257 switch feedback on, while 0 and 256 switch it
    // off. `recursive` is tested as a whole, so 256 counts as set there.
    physics::ApplyEntHasFeedback(Ent(handle), (on & 0xff) != 0, recursive != 0);
}

std::int32_t GetEntHasFeedback(std::uintptr_t handle) { return Ent(handle).body.feedback ? 1 : 0; }

void SetEntMass(std::uintptr_t handle, float mass, std::int32_t recursive) {
    physics::ApplyEntMass(Ent(handle), mass, recursive != 0);
}

// Returns the stored mass, so a value just set is seen even while the body's mass command is still
// queued.
float GetEntMass(std::uintptr_t handle) { return Ent(handle).body.mass; }

void SetEntFriction(std::uintptr_t handle, float friction, std::int32_t recursive) {
    physics::ApplyEntFriction(Ent(handle), friction, recursive != 0);
}

// Reads the library body, so a friction set on an entity without one comes back as 0.0.
float GetEntFriction(std::uintptr_t handle) { return Value(handle, BodyValue::Friction); }

void SetEntRestitution(std::uintptr_t handle, float restitution, std::int32_t recursive) {
    physics::ApplyEntRestitution(Ent(handle), restitution, recursive != 0);
}

float GetEntRestitution(std::uintptr_t handle) { return Value(handle, BodyValue::Restitution); }

// Changes the linear part only; the angular damping has its own command and keeps its value.
void SetEntLinearDamping(std::uintptr_t handle, float damping, std::int32_t recursive) {
    physics::ApplyEntLinearDamping(Ent(handle), damping, recursive != 0);
}

float GetEntLinearDamping(std::uintptr_t handle) { return Value(handle, BodyValue::LinearDamping); }

void SetEntAngularDamping(std::uintptr_t handle, float damping, std::int32_t recursive) {
    physics::ApplyEntAngularDamping(Ent(handle), damping, recursive != 0);
}

float GetEntAngularDamping(std::uintptr_t handle) { return Value(handle, BodyValue::AngularDamping); }

void SetEntAngularFactor(std::uintptr_t handle, float factor, std::int32_t recursive) {
    physics::ApplyEntAngularFactor(Ent(handle), factor, recursive != 0);
}

// Reads the stored factor, so it answers without a body and takes no step lock.
float GetEntAngularFactor(std::uintptr_t handle) { return Ent(handle).body.angularFactor; }

// Takes the same path as SetEntLinearFactor with the three values read from memory; one non-finite
// component refuses all three.
void SetEntLinearFactorEx(std::uintptr_t handle, float* factor, std::int32_t recursive) {
    physics::ApplyEntLinearFactor(Ent(handle), Read(factor), recursive != 0);
}

void SetEntLinearFactor(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    physics::ApplyEntLinearFactor(Ent(handle), {x, y, z}, recursive != 0);
}

// Writes the output in every case, since the factor is stored in the entity; the gravity and
// velocity forms leave it alone without a body.
void GetEntLinearFactorEx(std::uintptr_t handle, float* out) { Write(out, Ent(handle).body.linearFactor); }
float GetEntLinearFactorX(std::uintptr_t handle) { return Ent(handle).body.linearFactor.x; }
float GetEntLinearFactorY(std::uintptr_t handle) { return Ent(handle).body.linearFactor.y; }
float GetEntLinearFactorZ(std::uintptr_t handle) { return Ent(handle).body.linearFactor.z; }

// Uses the library's signs: y = -9.8 here matches 9.8 in SetEntGravity.
void SetEntGravityEx(std::uintptr_t handle, float* gravity, std::int32_t recursive) {
    physics::ApplyEntGravity(Ent(handle), Read(gravity), recursive != 0);
}

void GetEntGravityEx(std::uintptr_t handle, float* out) { WriteVector(handle, BodyVector::Gravity, out); }

// Sets only the y part: 9.8 gives a library y of -9.8, and a sideways pull set through
// SetEntGravityEx stays.
void SetEntGravity(std::uintptr_t handle, float g, std::int32_t recursive) {
    physics::ApplyEntGravityY(Ent(handle), g, recursive != 0);
}

float GetEntGravity(std::uintptr_t handle) {
    render::Vector3 v{};
    // Turns the sign back, so the value given to SetEntGravity returns unchanged; x and z are not
    // reported. For a gravity of (3, -9.8, 0) the result is 9.8.
    return physics::ReadEntBodyVector(Ent(handle), BodyVector::Gravity, v) ? -v.y : 0.0f;
}

void SetEntLinearVelocityEx(std::uintptr_t handle, float* velocity, std::int32_t recursive) {
    physics::ApplyEntLinearVelocity(Ent(handle), Read(velocity), recursive != 0);
}

// Copies all three components under one lock, so they belong to the same moment.
void GetEntLinearVelocityEx(std::uintptr_t handle, float* out) { WriteVector(handle, BodyVector::LinearVelocity, out); }

void SetEntLinearVelocity(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    physics::ApplyEntLinearVelocity(Ent(handle), {x, y, z}, recursive != 0);
}

// Each component getter takes the lock for itself, so with a physics thread a step may run between
// the calls for x, y and z; GetEntLinearVelocityEx gives a matching set.
float GetEntLinearVelocityX(std::uintptr_t handle) { return Component(handle, BodyVector::LinearVelocity, 0); }
float GetEntLinearVelocityY(std::uintptr_t handle) { return Component(handle, BodyVector::LinearVelocity, 1); }
float GetEntLinearVelocityZ(std::uintptr_t handle) { return Component(handle, BodyVector::LinearVelocity, 2); }

// The three floats are copied before the walk, so every entity in the subtree gets the same
// velocity.
void SetEntAngularVelocityEx(std::uintptr_t handle, float* velocity, std::int32_t recursive) {
    physics::ApplyEntAngularVelocity(Ent(handle), Read(velocity), recursive != 0);
}

void GetEntAngularVelocityEx(std::uintptr_t handle, float* out) {
    WriteVector(handle, BodyVector::AngularVelocity, out);
}

// As in the linear form, a non-finite component leaves the whole subtree unchanged.
void SetEntAngularVelocity(std::uintptr_t handle, float x, float y, float z, std::int32_t recursive) {
    physics::ApplyEntAngularVelocity(Ent(handle), {x, y, z}, recursive != 0);
}

// The same one-value read as the linear getters, with 0.0 when there is no body.
float GetEntAngularVelocityX(std::uintptr_t handle) { return Component(handle, BodyVector::AngularVelocity, 0); }
float GetEntAngularVelocityY(std::uintptr_t handle) { return Component(handle, BodyVector::AngularVelocity, 1); }
float GetEntAngularVelocityZ(std::uintptr_t handle) { return Component(handle, BodyVector::AngularVelocity, 2); }

}  // namespace orv::cmd
