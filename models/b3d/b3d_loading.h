#pragma once
// B3D model loading for LoadEnt (static: the whole tree collapsed into one mesh) and LoadAnimEnt
// (animated: one entity per node, skinned meshes and key tracks).
namespace orv::scene {
struct EntityRecord;
}

namespace orv::models::b3d {

// On success the root entity goes into the last loaded entity, under `parent` (keeping its global
// place) or at the top level of the current world. An empty, missing or unreadable file does
// nothing; a file that fails to parse or build (memory exhaustion included) leaves the cell none
// and nothing of the model behind.
void LoadB3DModel(const char* path, scene::EntityRecord* parent, bool animated);

}  // namespace orv::models::b3d
