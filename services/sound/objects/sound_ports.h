#pragma once
// What a sound object asks of the parts built on the sound service: a sound that an entity owns (a
// 3D sound) is destroyed together with that entity. The member starts as the fallback that
// describes "not present": no owning entity to destroy. The runtime fills it once when it
// assembles the engine (runtime/ports_scene.cpp).

namespace orv::scene {
struct EntityRecord;
}

namespace orv::services::sound {

struct SoundPorts {
    // Destroys the entity that owns a sound object; the entity's teardown clears the object's owner
    // link and then destroys the object itself. False when no such entity is known: the object is
    // then destroyed alone.
    bool (*destroyOwnerEntity)(scene::EntityRecord* owner) = [](scene::EntityRecord*) { return false; };
};

const SoundPorts& GetSoundPorts();
// Installs the ports; SoundPorts{} puts the fallbacks back.
void SetSoundPorts(const SoundPorts& ports);

}  // namespace orv::services::sound
