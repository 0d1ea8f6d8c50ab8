#pragma once
// Native model loading: a .zmf file opened by its reader and built into entities, tracks, meshes,
// sprites, brushes and textures in the reader's root worlds; the first model entity of the first
// root is handed back in the current world and everything else goes with the reader.
#include <cstdint>

#include "models/zmf/zmf_reader.h"

namespace orv::scene {
struct EntityRecord;
}

namespace orv::models::zmf {

// Builds every root of an open reader (keys and bone bindings only when animated); false on any
// refusal. The current world is the same afterwards.
bool BuildZmfScene(ZmfReader& reader, bool animated);
// The first model entity of the first root, moved to the top level of the current world; null
// when the root holds none.
scene::EntityRecord* GetZmfRootEntity(ZmfReader& reader);

// LoadEnt's and LoadAnimEnt's loader: on success the root entity goes into the last loaded entity
// and under `parent` (or to the top level of the current world). A failure, memory exhaustion
// included, leaves the cell as it was and nothing of the model behind.
void LoadZmfModel(const char* path, scene::EntityRecord* parent, bool animated);

}  // namespace orv::models::zmf
