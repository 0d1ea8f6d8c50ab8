#pragma once
// Builds a KeyedModel in the runtime through the plug-in's command cells: a root pivot, one mesh
// entity with one surface per limb, the limbs' hierarchy under the root, textures or colours, and
// one key-frame track per animated limb.
#include <cstdint>
#include <string>

#include "plugins/merrow/keyed_model.h"

namespace orv::merrow {

// The root entity, or 0 when a command failed; then nothing of the attempt is left in the world.
// Texture names are looked up by their file-name part alone, relative to the current folder (which
// the loader has made the model's folder), so a model file cannot reach files elsewhere.
std::uintptr_t BuildKeyedModel(const KeyedModel& model);

// The file-name part of a texture name the file gives ("a/../b\\c.png" gives "c.png"); empty when
// nothing usable is left ("", ".", "..").
std::string TextureFileName(const std::string& named);

}  // namespace orv::merrow
