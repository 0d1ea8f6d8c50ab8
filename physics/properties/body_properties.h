#pragma once
// The cores of the body property commands. Each takes a recursive flag: set, it is applied first to
// every child (recursively), then to the entity. Some values are kept in the entity so that a
// rebuilt body gets them again (mass and inertia, factors, the feedback and deactivated flags);
// the others live only in the library body, which is written with the step excluded (the step
// lock), so a getter right after a setter sees the new value with or without the physics thread.
// Forces, impulses, torques, mass and world membership travel through the body's command queue.
// A non-finite float argument is refused: the operation changes nothing anywhere in the subtree.
#include "scene/entities/entity_record.h"

namespace orv::physics {

void ApplyEntMass(scene::EntityRecord& entity, float mass, bool recursive);
void ApplyEntFriction(scene::EntityRecord& entity, float friction, bool recursive);
void ApplyEntRestitution(scene::EntityRecord& entity, float restitution, bool recursive);
void ApplyEntLinearFactor(scene::EntityRecord& entity, render::Vector3 factor, bool recursive);
void ApplyEntAngularFactor(scene::EntityRecord& entity, float factor, bool recursive);
void ApplyEntGravity(scene::EntityRecord& entity, render::Vector3 gravity, bool recursive);
// The body's current gravity with its y replaced by -g.
void ApplyEntGravityY(scene::EntityRecord& entity, float g, bool recursive);
void ApplyEntLinearVelocity(scene::EntityRecord& entity, render::Vector3 velocity, bool recursive);
void ApplyEntAngularVelocity(scene::EntityRecord& entity, render::Vector3 velocity, bool recursive);
void ApplyEntLinearDamping(scene::EntityRecord& entity, float damping, bool recursive);
void ApplyEntAngularDamping(scene::EntityRecord& entity, float damping, bool recursive);
void ApplyEntHasFeedback(scene::EntityRecord& entity, bool on, bool recursive);
// Back into the world (code 16), forced active; out of it (forced to simulation disabled, code 8).
// The entity's constraint follows its body.
void ActivateEntBody(scene::EntityRecord& entity, bool recursive);
void DeactivateEntBody(scene::EntityRecord& entity, bool recursive);

// The pushes: copied into the command at the call and applied by the executor before the next step.
enum class BodyPush { Force, CentralForce, Impulse, CentralImpulse, Torque, TorqueImpulse, ClearForces };
// `relative` (the point relative to the centre of mass, world orientation) counts for Force and
// Impulse only; `value` is ignored by ClearForces.
void PostEntPush(scene::EntityRecord& entity, BodyPush push, render::Vector3 value, render::Vector3 relative,
                 bool recursive);

// The library body values, read with the step excluded: velocities are those of the last finished
// step. False (nothing written) without a body.
enum class BodyValue { Friction, Restitution, LinearDamping, AngularDamping };
enum class BodyVector { Gravity, LinearVelocity, AngularVelocity };
bool ReadEntBodyValue(const scene::EntityRecord& entity, BodyValue which, float& out);
bool ReadEntBodyVector(const scene::EntityRecord& entity, BodyVector which, render::Vector3& out);
// One component (0 x, 1 y, 2 z) of a body vector, 0.0 without a body: the velocity getters' own
// read, one lock and one value.
float ReadEntBodyComponent(const scene::EntityRecord& entity, BodyVector which, int axis);

}  // namespace orv::physics
