#pragma once
// The executor's sweep pass and the hand-over of sweep results to the main-loop step, with the
// ports through which the body code and the executor reach them.
#include "physics/bodies/character_ports.h"
#include "physics/core/executor_ports.h"

namespace orv::physics {

// Every context in the sweep list when the pass starts: resets applied, requested sweeps run with
// the movement lock released, contexts whose entity went freed. Contexts queued during the pass
// wait for the next one.
void RunSweepPass();

// The main-loop step's hand-over (movement lock held): the first waiting entity, and placing it at
// its sweep result.
bool PeekWaitingEnt(scene::EntityRecord*& entity, bool& hasContext, std::uint32_t& stamp);
void FinishWaitingEnt(scene::EntityRecord& entity);

void FillCharacterPorts(CharacterPorts& ports);
void FillCharacterExecutorPorts(ExecutorPorts& ports);

}  // namespace orv::physics
