#pragma once
// What the body code asks of the character sweeps (physics/characters): a character's sweep
// context made with its body and destroyed before it, program-set positions of characters handed
// to their sweeps, the place a relink gives them, and the hand-over of sweep results to the
// main-loop step. The fallbacks describe "no characters": no contexts, nothing waiting.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "scene/entities/entity_record.h"

namespace orv::physics {

class xrDiscreteDynamicsWorld;
class xrMotionState;

struct CharacterPorts {
    // The body build of a character whose body shape is convex.
    void (*createSweepContext)(scene::EntityRecord& entity, xrMotionState& motion,
                               btConvexShape& shape) = [](scene::EntityRecord&, xrMotionState&, btConvexShape&) {};
    // Before the entity's body goes; a sweep that runs meanwhile keeps its context until it ends.
    void (*destroySweepContext)(scene::EntityRecord& entity) = [](scene::EntityRecord&) {};
    // A program-set world position of an entity with a sweep context: a sweep there is requested.
    void (*requestSweep)(scene::EntityRecord& entity, const render::Vector3& target) = [](scene::EntityRecord&,
                                                                                          const render::Vector3&) {};
    // An entity with a sweep context placed without a sweep by a relink: its sweeps start at
    // `position` (world space) in `world` from the next pass on.
    void (*resetSweep)(scene::EntityRecord& entity, const render::Vector3& position, xrDiscreteDynamicsWorld* world) =
        [](scene::EntityRecord&, const render::Vector3&, xrDiscreteDynamicsWorld*) {};
    // The hand-over (movement lock held by the caller): the entities that wait for a sweep result
    // leave the list in order and are placed at their results, up to the first whose request is
    // stamped with a frame not older than `published` (its sweep has not run yet); true when it
    // stopped at one.
    bool (*finishWaitingEnts)(std::uint32_t published) = [](std::uint32_t) { return false; };
};

const CharacterPorts& GetCharacterPorts();
// CharacterPorts{} puts the fallbacks back.
void SetCharacterPorts(const CharacterPorts& ports);

}  // namespace orv::physics
