/*
 * Copies one entity's physics to another, without touching children. Shapes, the character setting
 * and the mass come first, and only a source in a valid collision group goes further, to the
 * group, body values, activation state and constraint. Stored values are taken from the source's
 * record and the rest from its library body, then applied through the same operations that the
 * property commands use.
 */
#include "physics/properties/entity_physics_copy.h"

#include "geometry/meshes/mesh_entity.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/collision_groups.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/joints/entity_constraints.h"
#include "physics/meshes/mesh_shapes.h"
#include "physics/properties/body_properties.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics {
namespace {

// Sets the scale the entity already has with scaleSync on, then restores the switch so the
// caller's setting survives.
void RefreshScale(scene::EntityRecord& entity) {
    scene::SceneState& state = scene::Scene();
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    scene::SetEntScale(entity, entity.scale);
    state.scaleSync = saved;
}

// Maps the library's shape type to the kind that AttachEntPrimitiveShape takes. Other types, such
// as a compound, give false and leave `kind` unchanged.
bool PrimitiveOf(const btCollisionShape& shape, PrimitiveShape& kind) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            kind = PrimitiveShape::Box;
            return true;
        case CYLINDER_SHAPE_PROXYTYPE:
            kind = PrimitiveShape::Cylinder;
            return true;
        case CAPSULE_SHAPE_PROXYTYPE:
            kind = PrimitiveShape::Capsule;
            return true;
        case CONE_SHAPE_PROXYTYPE:
            kind = PrimitiveShape::Cone;
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            kind = PrimitiveShape::Sphere;
            return true;
        default:
            return false;
    }
}

}  // namespace

void CopyEntPhysics(scene::EntityRecord& copy, scene::EntityRecord& source) {
    // Shapes: the same primitives in list order. Every primitive is a unit shape whose size is the
    // entity's physics scale (the first shape's), so the copy takes the source's physics scale; the
    // library shapes' own sizes are scaled by the body (world scale included) and are not the size
    // a program gave.
    const render::Vector3 size = source.body.shapeScale;
    for (auto* node = source.body.shapes.first; node != nullptr; node = node->next) {
        auto* record = node->owner;
        // A mesh shape's library shape may be swapped on the stepping thread: it is not read here.
        PrimitiveShape kind{};
        // The flag is tested first, so the short circuit keeps a mesh record's shape pointer from
        // being read at all.
        if ((record->flags & kShapeMesh) == 0 && record->shape != nullptr && PrimitiveOf(*record->shape, kind))
            AttachEntPrimitiveShape(copy, kind, size, false);
    }
    // Follows the wish flag, not the built shape, so a source whose mesh shape is not built yet
    // still passes it on.
    if (const geometry::MeshEntity* mesh = geometry::AsMesh(&source); mesh != nullptr && mesh->wantsMeshShape)
        AttachEntMeshShape(copy, mesh->dynamicMeshShape, false);
    ApplyEntShapeAsCharacter(copy, source.body.character, false);
    // Stored before the group is applied, so that a body built for the copy finds its mass.
    ApplyEntMass(copy, source.body.mass, false);

    const std::int32_t group = source.collisionGroup;
    // A source outside the groups ends here: its copy has shapes, the character setting and a
    // mass, but no factors, velocities or constraint.
    if (group < 1 || group > kCollisionGroups) return;
    ApplyEntCollisionGroup(copy, group, false);
    RefreshScale(copy);
    ApplyEntLinearFactor(copy, source.body.linearFactor, false);
    ApplyEntAngularFactor(copy, source.body.angularFactor, false);
    copy.body.gravityFactor = source.body.gravityFactor;
    copy.body.maxSlope = source.body.maxSlope;

    // These zeros are what the copy gets if the source has no body, because the reads then leave
    // them as they are.
    float friction = 0.0f, restitution = 0.0f, linearDamping = 0.0f, angularDamping = 0.0f;
    ReadEntBodyValue(source, BodyValue::Friction, friction);
    ReadEntBodyValue(source, BodyValue::Restitution, restitution);
    ApplyEntFriction(copy, friction, false);
    ApplyEntRestitution(copy, restitution, false);
    // Applied again after the group and scale steps, so the inertia is worked out from the shape
    // and scale of the copy's body, if it has one.
    ApplyEntMass(copy, source.body.mass, false);
    render::Vector3 v{};
    // Unlike the scalar values, a vector is applied only when the source has a body, so a failed
    // read cannot overwrite the copy's own.
    if (ReadEntBodyVector(source, BodyVector::Gravity, v)) ApplyEntGravity(copy, v, false);
    if (ReadEntBodyVector(source, BodyVector::LinearVelocity, v)) ApplyEntLinearVelocity(copy, v, false);
    if (ReadEntBodyVector(source, BodyVector::AngularVelocity, v)) ApplyEntAngularVelocity(copy, v, false);
    ReadEntBodyValue(source, BodyValue::LinearDamping, linearDamping);
    ReadEntBodyValue(source, BodyValue::AngularDamping, angularDamping);
    ApplyEntLinearDamping(copy, linearDamping, false);
    ApplyEntAngularDamping(copy, angularDamping, false);
    ApplyEntHasFeedback(copy, source.body.feedback, false);
    // Both calls do nothing when the copy's flag already matches the source's.
    if ((source.listFlags & kEntDeactivated) == 0)
        ActivateEntBody(copy, false);
    else
        DeactivateEntBody(copy, false);
    CopyEntConstraint(copy, source);
}

// Scene code reaches the copy through this port, so it needs no direct call into physics.
void FillPhysicsCopyPort(scene::ScenePorts& ports) {
    ports.copyEntPhysics = [](scene::EntityRecord& copy, scene::EntityRecord& source) { CopyEntPhysics(copy, source); };
}

}  // namespace orv::physics
