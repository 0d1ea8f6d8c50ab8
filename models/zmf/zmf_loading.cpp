#include "models/zmf/zmf_loading.h"

#include <new>

#include "models/common/last_loaded_entity.h"
#include "scene/entities/entity_relink.h"

namespace orv::models::zmf {

void LoadZmfModel(const char* path, scene::EntityRecord* parent, bool animated) {
    try {
        std::unique_ptr<ZmfReader> reader = OpenZmfFile(path);
        if (reader == nullptr || !BuildZmfScene(*reader, animated)) return;
        scene::EntityRecord* root = GetZmfRootEntity(*reader);
        if (root != nullptr) scene::ReparentEnt(*root, parent, false);
        SetLastLoadedEntity(root);
        // The reader's deletion takes the root worlds with everything else they hold.
    } catch (const std::bad_alloc&) {
        // The reader was deleted on the way out: nothing of the model remains.
    }
}

}  // namespace orv::models::zmf
