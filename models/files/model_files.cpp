#include "models/files/model_files.h"

#include <mutex>

#include "base/path_helpers.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/merging/load_flags.h"
#include "host/threads/program_threads.h"
#include "models/common/last_loaded_entity.h"
#include "models/zmf/zmf_loading.h"
#include "render/facade/windows/dx_window_record.h"
#include "services/files/directory.h"
#include "services/files/file_commands.h"

namespace orv::models {
namespace {

// The loaded surfaces' GPU buffers filled at once, never while a frame draws.
void UploadLoadedModel(scene::EntityRecord& root) {
    std::recursive_mutex* lock = host::SceneDrawLock();
    if (lock == nullptr) {
        geometry::UploadEntSurfaceBuffers(root, true);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(*lock);
    geometry::UploadEntSurfaceBuffers(root, true);
}

}  // namespace

std::string ModelFileExtension(const char* path) {
    const std::string text(TextOrEmpty(path));
    const std::size_t dot = text.rfind('.');
    std::string extension = dot == std::string::npos ? text : text.substr(dot + 1);
    LowerCaseAscii(extension);
    return extension;
}

scene::EntityRecord* LoadEntFile(const char* path, scene::EntityRecord* parent, std::int32_t flags, bool animated) {
    if (!render::facade::DxWindowsExist() || services::GetPathKind(path) == 0) return nullptr;
    std::string savedDirectory;
    if (!services::QueryCurrentDirectory(savedDirectory)) savedDirectory.clear();
    const std::string extension = ModelFileExtension(path);
    geometry::SetEntFileFlags(flags);
    SetLastLoadedEntity(nullptr);
    if (extension == "zmf") zmf::LoadZmfModel(path, parent, animated);
    // "b3d" and "x" files load nothing until their loaders exist.
    scene::EntityRecord* root = LastLoadedEntity();
    if (root != nullptr && (flags & geometry::kLoadNoUpload) == 0) UploadLoadedModel(*root);
    services::ChangeCurrentDirectory(savedDirectory.c_str());
    return root;
}

}  // namespace orv::models
