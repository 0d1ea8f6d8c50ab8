// Sprites of a native model file.
#include "models/zmf/zmf_building.h"

namespace orv::models::zmf {

// Sprite entities are made by the sprite code, which this build does not have yet: a sprite record
// does not load, and the model that needs it fails.
bool LoadZmfSprite(ZmfReader& /*reader*/, const ZmfReference& /*reference*/) { return false; }

}  // namespace orv::models::zmf
