#pragma once
// What the body lifecycle asks of the constraints (physics/joints), which join an entity's body to
// its parent's. The fallbacks describe "no constraints": nothing to build, retire or move.
#include "scene/entities/entity_record.h"

namespace orv::physics {

class xrDiscreteDynamicsWorld;

struct ConstraintPorts {
    // The SetEntConstraintKind core on the entity alone: 0 takes its constraint away; another kind
    // builds it against the current bodies of the entity and its parent.
    void (*applyEntConstraintKind)(scene::EntityRecord& entity, std::int32_t kind) = [](scene::EntityRecord&,
                                                                                        std::int32_t) {};
    // Before the entity's body goes: the constraints of its children and its own leave the bodies
    // (the executor removes them before it deletes any body); their records keep their parameters.
    void (*retireEntConstraints)(scene::EntityRecord& entity) = [](scene::EntityRecord&) {};
    // The entity's constraint joins `physicsWorld` (null: leaves its world).
    void (*postEntConstraintWorld)(scene::EntityRecord& entity, xrDiscreteDynamicsWorld* physicsWorld) =
        [](scene::EntityRecord&, xrDiscreteDynamicsWorld*) {};
    // The entity dies: its constraint record goes.
    void (*releaseEntConstraint)(scene::EntityRecord& entity) = [](scene::EntityRecord&) {};
};

const ConstraintPorts& GetConstraintPorts();
// ConstraintPorts{} puts the fallbacks back.
void SetConstraintPorts(const ConstraintPorts& ports);

}  // namespace orv::physics
