#pragma once
// The physics part of an entity copy: the source's shapes, mass, character flag, collision group
// and body settings made again on the copy.
#include "scene/entities/entity_record.h"
#include "scene/scene_ports.h"

namespace orv::physics {

void CopyEntPhysics(scene::EntityRecord& copy, scene::EntityRecord& source);
// Fills the scene's copy port with CopyEntPhysics.
void FillPhysicsCopyPort(scene::ScenePorts& ports);

}  // namespace orv::physics
