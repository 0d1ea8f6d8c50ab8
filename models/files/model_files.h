#pragma once
// The entity file commands' core: a model file loaded by the loader its lower-cased extension
// chooses ("zmf" the native format, "b3d" and "x" DirectX models), then finished so that
// it is ready to draw; and an entity tree saved by the writer of its extension ("zmf" only).
#include <cstdint>
#include <string>

namespace orv::scene {
struct EntityRecord;
}

namespace orv::models {

// The characters after the path's last ".", or the whole path when it holds none; ASCII letters
// lower-cased.
std::string ModelFileExtension(const char* path);

// LoadEnt (animated false) and LoadAnimEnt (true): null without a DX window, for a path where
// nothing exists, for an extension no loader takes, or when the loader fails. The current folder is
// the same afterwards in every case.
scene::EntityRecord* LoadEntFile(const char* path, scene::EntityRecord* parent, std::int32_t flags, bool animated);

// SaveEnt: the flags become the entity file flags; a "zmf" path is written with `textureSets`
// texture coordinate sets per vertex. True when the file was written whole; false for any other
// extension (nothing is written) and when the save fails (the file at the path stays as it was).
bool SaveEntFile(scene::EntityRecord& entity, const char* path, std::int32_t flags, std::int32_t textureSets);

}  // namespace orv::models
