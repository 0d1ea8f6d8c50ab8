#pragma once
// The entity file commands' core: a model file loaded by the loader its lower-cased extension
// chooses ("zmf" the native format, "b3d"; "x" once its loader exists), then finished so that
// it is ready to draw.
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

}  // namespace orv::models
