#pragma once
// What cameras, lights and viewports supply to the entities' ports (ScenePorts): the kind destroys
// of cameras and lights, a new world's default light and its back link. The runtime puts them into
// the ports.
namespace orv::scene {

struct EntityRecord;
struct WorldRecord;

// Destroys a camera or a light; false for any other kind.
bool DestroyViewKindEntity(EntityRecord& entity);
EntityRecord* CreateDefaultLightEntity();
void SetDefaultLightWorld(EntityRecord& light, WorldRecord* world);

}  // namespace orv::scene
