#pragma once
// The physics members of the scene's ports, filled from the physics libraries: the locks the
// scene's destruction and relinks take, an entity's body teardown and relink, the pushes, and the
// shared objects and physics worlds. The physics thread is the runtime's to start: it fills
// startPhysicsThread with StartPhysicsThread (physics_thread.h) and the host's thread body.
#include "scene/scene_ports.h"

namespace orv::physics {

void FillPhysicsScenePorts(scene::ScenePorts& ports);

}  // namespace orv::physics
