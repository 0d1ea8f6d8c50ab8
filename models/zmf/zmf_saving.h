#pragma once
// Native model saving: one entity with its whole subtree written as a .zmf file. Unless the entity
// file flags ask for the entity unchanged (flag 8), a working copy of the tree is made and its
// surfaces compacted under the blend values of a 3-matrix palette; the live scene is never changed.
// When no copy can be made, the entity is saved unmerged, as with flag 8.
#include <cstdint>

namespace orv::scene {
struct EntityRecord;
}

namespace orv::models::zmf {

struct ZmfWriter;

// Saves the entity's tree to `path` with `textureSets` texture coordinate sets per vertex (0 to 8),
// the vertex fields the entity file flags leave in (flags 1, 2, 4: no normals, diffuse, specular).
// True when the file was written whole; on failure the file at `path`, if any, is as it was and
// no part file is left.
bool SaveZmfModel(scene::EntityRecord& entity, const char* path, std::int32_t textureSets);

// Begins the root (an empty entry list) and writes the entity's tree; false on any failure.
bool WriteZmfBody(ZmfWriter& writer, scene::EntityRecord& entity);

}  // namespace orv::models::zmf
