#pragma once
// An entity's part in physics: a collision group (1 to 32) gives it a body built from its shapes;
// clearing or changing the group tears the body down. The counters up the parent chain keep every
// entity with a body, and every ancestor of one, uniformly scaled (`sphereColliders`, the uniform-
// scale holders) and let whole subtrees join or leave a world (`physicsDescendants`).
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "scene/entities/entity_record.h"

namespace orv::physics {

inline constexpr std::uint32_t kEntDeactivated = scene::kListDeactivated;

// The CollisionEnt core; groups outside 0..32 count as 0.
void ApplyEntCollisionGroup(scene::EntityRecord& entity, std::int32_t group, bool recursive);
// Builds the body from the shapes and queues it for the world; false when the world's physics or
// an allocation fails (the entity then has no body).
bool CreateEntRigidBody(scene::EntityRecord& entity);
// The body made again after a reset: the old one torn down, the counters kept; false (and the
// counters given back) when the new one cannot be made.
bool RebuildEntBody(scene::EntityRecord& entity);
// Detaches the motion state (the executor deletes it) and releases the world's physics.
void DestroyEntPhysics(scene::EntityRecord& entity);
// The counter walks and subtree moves around a body's birth and death (removeBodies / addBodies
// false) and around a relink (true).
void DetachEntPhysics(scene::EntityRecord& entity, bool removeBodies);
void EnableEntPhysics(scene::EntityRecord& entity, bool addBodies);
void AddEntBodyToWorld(scene::EntityRecord& entity);
void RemoveEntBodyFromWorld(scene::EntityRecord& entity);
// Scale = (m, m, m), m the largest absolute component.
void MakeEntScaleUniform(scene::EntityRecord& entity);

// The entity's world scale per axis times its physics scale: the local scaling its body's shape
// gets.
btVector3 EntShapeScaling(scene::EntityRecord& entity, render::Vector3 worldScale);

// The kill teardown: group 0 (the body leaves), out of the physics-moved list, every shape removed.
void ReleaseEntPhysics(scene::EntityRecord& entity);

}  // namespace orv::physics
