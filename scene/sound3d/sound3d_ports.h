#pragma once
// What the 3D sounds ask of the parts built on the entities: the entity copy (which makes an entity
// of any kind, a mesh's geometry included) for EmitSound3D. The member starts as the fallback that
// describes "not present": no copy. The runtime fills it once when it assembles the engine
// (runtime/ports_scene.cpp).

namespace orv::scene {

struct EntityRecord;

struct Sound3DPorts {
    // A copy of the entity (with its children when recursive), or null when it cannot be made.
    EntityRecord* (*cloneEnt)(EntityRecord& source, bool recursive) = [](EntityRecord&, bool) -> EntityRecord* {
        return nullptr;
    };
};

const Sound3DPorts& GetSound3DPorts();
// Installs the ports; Sound3DPorts{} puts the fallbacks back.
void SetSound3DPorts(const Sound3DPorts& ports);

}  // namespace orv::scene
