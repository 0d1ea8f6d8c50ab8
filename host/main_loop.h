#pragma once

namespace orv {

// One step of the main loop, run at start and whenever the program calls Sync or Pause.
void RunMainLoopStep(bool render, bool sound, bool network);

}  // namespace orv
