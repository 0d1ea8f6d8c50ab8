#include "models/b3d/b3d_loading.h"

#include <new>

#include "base/path_helpers.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_entity.h"
#include "models/b3d/b3d_building.h"
#include "models/b3d/b3d_chunks.h"
#include "models/common/last_loaded_entity.h"
#include "scene/entities/entity_relink.h"
#include "scene/playback/anim_playback.h"
#include "scene/tracks/anim_track.h"
#include "scene/transforms/transform_commits.h"
#include "services/files/file_commands.h"
#include "services/files/file_object.h"

namespace orv::models::b3d {
namespace {

void Finish(B3dLoad& load, scene::EntityRecord& root, scene::EntityRecord* parent) {
    if (!load.animated) {
        while (scene::EntityRecord* child = scene::FirstChild(root)) scene::DestroyEnt(*child);
        geometry::MergeMeshSurfacesByBrush(root, true);
    } else if (load.longestTrack > 0 && scene::EntTrackLinkAt(root, 0) == nullptr) {
        // Keys only below the root: the root plays a track as long as the longest, at the slowest
        // speed, so that the whole model animates as one.
        if (scene::AnimTrack* track = scene::CreateAnimTrack(static_cast<std::int32_t>(load.longestTrack))) {
            scene::AttachEntTrack(root, track, false);
            scene::UpdateEntAnimSpeed(root, load.slowestSpeed, false);
            scene::UpdateEntAnimIgnore(root, true, false, false);
            scene::UpdateEntAnimAutoPause(root, true, false);
            scene::UpdateEntAnimPlayMode(root, 1, false);
        }
    }
    if (parent != nullptr) scene::ReparentEnt(root, parent, true);
    scene::ResetEntState(root, true);
}

bool ParseAndBuild(B3dLoad& load, services::FileObject* file, std::uint64_t size) {
    B3dStream stream(file, size);  // closes the file
    return ParseB3dFile(stream, load) && BuildB3dTree(load);
}

}  // namespace

void LoadB3DModel(const char* path, scene::EntityRecord* parent, bool animated) {
    const std::int64_t size = services::GetFileSizeByPath(path);
    if (size <= 0) return;
    services::FileObject* file = services::OpenFileForRead(path, false);
    if (file == nullptr) return;
    bool ok = false;
    {
        B3dLoad load;
        load.animated = animated;
        std::string folder(TextOrEmpty(path));
        MakeAbsolutePath(folder);
        load.modelFolder = MakePathDirectory(folder);
        while (load.modelFolder.size() > 1 && load.modelFolder.back() == '/') load.modelFolder.pop_back();
        try {
            ok = ParseAndBuild(load, file, static_cast<std::uint64_t>(size));
            if (ok) Finish(load, *load.root->entity, parent);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (!ok) {
            // The root takes every entity of the tree, their surfaces and tracks with it.
            if (load.root != nullptr && load.root->entity != nullptr)
                geometry::DestroyMeshEnt(*static_cast<geometry::MeshEntity*>(load.root->entity));
            SetLastLoadedEntity(nullptr);
        }
        // The load's records go here: scratch tracks, the brushes and the loader's texture handles.
    }
}

}  // namespace orv::models::b3d
