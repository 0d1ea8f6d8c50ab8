#pragma once
// The result cell of the model file commands: the dispatcher clears it before a loader runs, a
// loader that built a model stores the model's root entity in it, and the command returns it.
namespace orv::scene {
struct EntityRecord;
}

namespace orv::models {

scene::EntityRecord* LastLoadedEntity();
void SetLastLoadedEntity(scene::EntityRecord* entity);

}  // namespace orv::models
