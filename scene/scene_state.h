#pragma once
// The counters and switches that the entity code shares with the frame step, the scene renderer,
// the main-loop step and physics, and the scene's start values.
#include <array>
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/app/loop/physics_glue.h"
#include "render/facade/frame/frame_state.h"

namespace orv::scene {

struct EntityRecord;

struct SceneState {
    // The render frame number, raised by the scene renderer once per drawn frame.
    std::uint32_t renderFrameNumber = 0;
    // The tick number, raised by the main-loop step after the animation step.
    std::uint32_t tickNumber = 0;
    // The two animated lists that take turns: the entities to step on the current tick, and those
    // already stepped (or joined too late) that wait for the next one.
    std::array<IntrusiveList<EntityRecord>, 2> animatedLists{};
    std::int32_t currentAnimatedList = 0;
    std::int32_t nextAnimatedList = 1;
    // The current z-group, stored 0..64; at start 32, the program's z-group 0 (the middle group).
    std::int32_t currentZGroup = 32;
    // The master copy flags: with bit 0 an entity copy takes copies of the source's animation
    // tracks instead of sharing them; the other bits are kept without effect. Shared with the model
    // readers and writer.
    std::uint32_t masterCopyFlags = 0;
    // Set around a SetEntScale with the entity's own scale so that the shapes get it again.
    bool scaleSync = false;
    // The 2D items made so far (2D planes and texts): each takes the next number as its draw order,
    // so that later items draw over earlier ones.
    std::int32_t items2D = 0;
};

SceneState& Scene();

// The frame counter of the frame step. Inline, as every transform change reads it.
inline std::uint32_t FrameCounter() { return render::facade::Frame().frameCounter; }

// True while the main-loop step hands body transforms to their entities: those changes are not
// pushed back to the bodies. Inline, as every position and rotation change asks.
inline bool ApplyingPhysicsResults() { return host::ApplyingPhysicsResults(); }

// An entity stepped on this tick sits in the next tick's animated list, any other in the current
// tick's. join appends the entity to the list its tick calls for, otherwise it leaves that list;
// the caller keeps the listed flag in step.
IntrusiveList<EntityRecord>& AnimatedListOf(const EntityRecord& entity);
void LinkAnimatedEnt(EntityRecord& entity, bool join);

// The 3D engine's start values: counters 0 (the 2D item counter too), the animated-list indices 0
// (current) and 1 (next), the program's z-group 0 current, the master copy flags 0.
void Init3DEngineStartValues();

}  // namespace orv::scene
