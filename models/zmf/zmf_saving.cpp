// Saving an entity tree as a native model file: the working copy and its compaction, the pending
// updates brought up to date, the walk of the tree, and the file placed only when whole.
#include "models/zmf/zmf_saving.h"

#include "geometry/copies/entity_copy.h"
#include "geometry/merging/load_flags.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_record.h"
#include "models/zmf/zmf_save_steps.h"
#include "scene/bounds/deferred_updates.h"

namespace orv::models::zmf {
namespace {

// The copy the save works on, destroyed with the scope.
struct WorkingCopy {
    scene::EntityRecord* entity = nullptr;
    ~WorkingCopy() {
        if (entity != nullptr) scene::DestroyEnt(*entity);
    }
};

}  // namespace

bool WriteZmfBody(ZmfWriter& writer, scene::EntityRecord& entity) {
    writer.entries.clear();
    writer.root = &entity;
    return WriteZmfEntity(writer, entity);
}

bool SaveZmfModel(scene::EntityRecord& entity, const char* path, std::int32_t textureSets) {
    const std::int32_t flags = geometry::EntFileFlags();
    WorkingCopy copy;
    if ((flags & geometry::kSaveWithoutCopy) == 0) {
        // The live entity is never compacted: without a copy it is saved as it is.
        copy.entity = geometry::CloneEntWithMap(entity, true);
        if (copy.entity != nullptr) {
            const geometry::ScopedEntFileOverride compaction(0, geometry::kCompactionBlendValues);
            geometry::CompactTreeSurfaces(*copy.entity);
        }
    }
    scene::EntityRecord& work = copy.entity != nullptr ? *copy.entity : entity;
    // What the main-loop step would bring up to date before the next frame.
    geometry::DrainChangedSurfaces();
    geometry::DrainDirtyMeshBounds();
    scene::RunDeferredUpdates();
    std::unique_ptr<ZmfWriter> writer = CreateZmfWriter(path, textureSets);
    return writer != nullptr && WriteZmfBody(*writer, work) && FlushZmfWriter(*writer);
}

}  // namespace orv::models::zmf
