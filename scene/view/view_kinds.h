#pragma once
// The scene steps that cameras, lights and viewports supply: the kind destroys of cameras and
// lights, a new world's default light and its back link. The runtime's scene steps call these;
// ViewSceneSubsystems is those steps alone, for a build (or a test) without other kinds.
#include "scene/scene_hooks.h"

namespace orv::scene {

// Destroys a camera or a light; false for any other kind.
bool DestroyViewKindEntity(EntityRecord& entity);
EntityRecord* CreateDefaultLightEntity();
void SetDefaultLightWorld(EntityRecord& light, WorldRecord* world);

class ViewSceneSubsystems : public SceneSubsystems {
 public:
    EntityRecord* CreateDefaultLight() override { return CreateDefaultLightEntity(); }
    void SetLightWorld(EntityRecord& light, WorldRecord* world) override { SetDefaultLightWorld(light, world); }
    bool DestroyKindEntity(EntityRecord& entity) override { return DestroyViewKindEntity(entity); }
};

}  // namespace orv::scene
