#pragma once
// The executor's sweep pass and the hand-over of sweep results to the main-loop step, with the
// ports through which the body code and the executor reach them.
#include "physics/characters/ports/character_ports.h"
#include "physics/core/executor_ports.h"

namespace orv::physics {

// Every context in the sweep list when the pass starts: resets applied, requested sweeps run with
// the movement lock released, contexts whose entity went freed. Contexts queued during the pass
// wait for the next one.
void RunSweepPass();

// The main-loop step's hand-over (movement lock held): the waiting entities placed at their sweep
// results in list order, up to the first whose request is stamped with a frame not older than
// `published`; true when it stopped at one.
bool FinishWaitingEnts(std::uint32_t published);

void FillCharacterPorts(CharacterPorts& ports);
void FillCharacterExecutorPorts(ExecutorPorts& ports);

}  // namespace orv::physics
