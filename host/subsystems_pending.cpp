// Start-up and shutdown steps of subsystems that this build does not have yet. Each definition
// moves to its subsystem when that subsystem is built; until then a step has nothing to set up.
#include "host/subsystems.h"

namespace orv {

void InitConsoleState() {}
void InitInputState() {}
void InitSoundOutput() {}
void InitJoysticks() {}
void InitTrayHook() {}
void InitAviFiles() {}
void InitGuiCore() {}
void Init3DEngineStartValues() {}
void InitWorldListLock() {}
void InitPhysics() {}

}  // namespace orv
