/*
 * Loads and saves entity trees by file extension. A load publishes the flags, clears the
 * last-loaded cell, runs one loader and takes the root from that cell, because the loaders' return
 * values are not used here. A converted model is then finished, and the surfaces are uploaded last
 * so that the GPU buffers receive the final vertices. Saving shares the extension test and the
 * flags but has a single writer.
 */
#include "models/files/model_files.h"

#include <mutex>

#include "base/path_helpers.h"
#include "geometry/materials/entity_material_tree.h"
#include "geometry/merging/load_flags.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/operations/mesh_operations.h"
#include "host/threads/program_threads.h"
#include "models/b3d/b3d_loading.h"
#include "models/common/last_loaded_entity.h"
#include "models/x/x_loading.h"
#include "models/zmf/zmf_loading.h"
#include "models/zmf/zmf_saving.h"
#include "render/facade/windows/dx_window_record.h"
#include "services/files/directory.h"
#include "services/files/file_commands.h"

namespace orv::models {
namespace {

// The loaded surfaces' GPU buffers filled at once, never while a frame draws.
void UploadLoadedModel(scene::EntityRecord& root) {
    // Without a scene draw lock the upload runs directly; otherwise the lock is held until the
    // upload returns.
    std::recursive_mutex* lock = host::SceneDrawLock();
    if (lock == nullptr) {
        geometry::UploadEntSurfaceBuffers(root, true);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(*lock);
    geometry::UploadEntSurfaceBuffers(root, true);
}

// What B3D and .x models get after their loader (a native model is stored finished): smoothed
// normals when asked, skinned surfaces rebuilt as bone-palette batches for LoadAnimEnt unless load
// flag 1 forbids it, and every surface locked.
void FinishConvertedModel(scene::EntityRecord& root, std::int32_t flags, bool animated) {
    // The order matters: normals are recalculated before the skinned surfaces are merged, and the
    // lock follows both changes.
    if (flags & geometry::kLoadRecalculateNormals) geometry::UpdateEntMeshNormals(root, true, 60.0f, true);
    if (animated && (flags & geometry::kLoadNoMerge) == 0) geometry::MergeSkinnedMeshSurfaces(root, true);
    geometry::UpdateEntMeshDataLock(root, true, true);
}

}  // namespace

std::string ModelFileExtension(const char* path) {
    const std::string text(TextOrEmpty(path));
    // "Models/Hero.B3D" gives "b3d" and "hero" gives "hero", but "a.dir/hero" gives "dir/hero",
    // because folder separators are not considered.
    const std::size_t dot = text.rfind('.');
    std::string extension = dot == std::string::npos ? text : text.substr(dot + 1);
    LowerCaseAscii(extension);
    return extension;
}

scene::EntityRecord* LoadEntFile(const char* path, scene::EntityRecord* parent, std::int32_t flags, bool animated) {
    // This return comes before any state is touched, so the entity file flags and the last-loaded
    // cell keep their earlier values.
    if (!render::facade::DxWindowsExist() || services::GetPathKind(path) == 0) return nullptr;
    std::string savedDirectory;
    if (!services::QueryCurrentDirectory(savedDirectory)) savedDirectory.clear();
    const std::string extension = ModelFileExtension(path);
    geometry::SetEntFileFlags(flags);
    // Without this, a failed loader or an unknown extension would return the model of an earlier
    // load.
    SetLastLoadedEntity(nullptr);
    const bool native = extension == "zmf";
    if (native) {
        zmf::LoadZmfModel(path, parent, animated);
    } else if (extension == "b3d") {
        b3d::LoadB3DModel(path, parent, animated);
    } else if (extension == "x") {
        if (animated) {
            x::LoadAnimXModel(path, parent);
        } else {
            x::LoadXModel(path, parent);
        }
    }
    scene::EntityRecord* root = LastLoadedEntity();
    if (root != nullptr && !native) FinishConvertedModel(*root, flags, animated);
    if (root != nullptr && (flags & geometry::kLoadNoUpload) == 0) UploadLoadedModel(*root);
    services::ChangeCurrentDirectory(savedDirectory.c_str());
    return root;
}

bool SaveEntFile(scene::EntityRecord& entity, const char* path, std::int32_t flags, std::int32_t textureSets) {
    const std::string extension = ModelFileExtension(path);
    geometry::SetEntFileFlags(flags);
    // The extension is tested first, so for other extensions the writer is not called, though the
    // flags have already been set.
    return extension == "zmf" && zmf::SaveZmfModel(entity, path != nullptr ? path : "", textureSets);
}

}  // namespace orv::models
