// LoadXModel: the whole file as one static mesh entity.
#include <string>

#include "base/path_helpers.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/shading/surface_normals.h"
#include "models/common/last_loaded_entity.h"
#include "models/x/x_loading.h"
#include "models/x/x_mesh_conversion.h"
#include "models/x/x_model_folder.h"
#include "render/facade/device/facade_state.h"
#include "scene/entities/entity_relink.h"
#include "scene/transforms/transform_commits.h"

namespace orv::models::x {
namespace {

using platform::d3dx9::XBuffer;

// What the model library hands back, released when the load ends.
struct LoadedMesh {
    XMesh* mesh = nullptr;
    XBuffer* materials = nullptr;
    DWORD materialCount = 0;
    // Runs on every way out of LoadXModel, so the material pointer taken from the buffer holds
    // only until the load returns.
    ~LoadedMesh() {
        if (materials != nullptr) materials->Release();
        if (mesh != nullptr) mesh->Release();
    }
};

}  // namespace

void LoadXModel(const char* path, scene::EntityRecord* parent) {
    render::facade::FacadeState& facade = render::facade::Facade();
    if (!render::facade::DeviceExists() || facade.d3dx.loadMeshFromX == nullptr) return;
    LoadedMesh loaded;
    const auto result = facade.d3dx.loadMeshFromX(path, kXLoadOptions, facade.device, nullptr, &loaded.materials,
                                                  nullptr, &loaded.materialCount, &loaded.mesh);
    if (result != 0 || loaded.mesh == nullptr) return;
    // The file is read before the folder changes, since a relative path would no longer resolve
    // afterwards. The change must still come before ConvertXMesh, which loads the textures from
    // the current folder.
    EnterModelFolder(path);
    geometry::MeshEntity* entity = geometry::CreateMesh(nullptr);
    if (entity == nullptr) return;
    const auto* materials =
        loaded.materials != nullptr ? static_cast<const XMaterial*>(loaded.materials->GetBufferPointer()) : nullptr;
    XConversionLists lists;
    // Without a material buffer the count is passed as 0, whatever the library reported, so no
    // face number can index the null array and the faces fall to the default brush.
    if (!ConvertXMesh(*entity, loaded.mesh, materials, materials != nullptr ? loaded.materialCount : 0, false, lists)) {
        geometry::DestroyMeshEnt(*entity);
        return;
    }
    // Normals before merging, so that no surface merging removes is still waiting for them.
    for (geometry::SurfaceRecord* surface : lists.pendingNormalSurfaces)
        geometry::RecalculateSurfaceNormals(*surface, true, 60.0f);
    geometry::MergeMeshSurfacesByBrush(*entity, true);
    // Only a finished entity reaches the parent and becomes the last loaded one; each early return
    // above leaves both as they were.
    scene::ReparentEnt(*entity, parent, true);
    scene::ResetEntState(*entity, true);
    SetLastLoadedEntity(entity);
}

}  // namespace orv::models::x
