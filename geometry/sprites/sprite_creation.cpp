// Making sprites: a new mesh entity with a copy of the template quad, and sprites that show an
// image file.
#include "geometry/materials/entity_material_tree.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/sprites/sprites.h"
#include "geometry/textures/texture_records.h"
#include "scene/entities/entity_relink.h"
#include "scene/transforms/transform_commits.h"

namespace orv::geometry {

MeshEntity* CreateSprite(scene::EntityRecord* parent) {
    SurfaceRecord* quad = SpriteTemplate();
    if (quad == nullptr) return nullptr;
    MeshEntity* sprite = CreateMesh(nullptr);
    if (sprite == nullptr) return nullptr;
    SurfaceRecord* copy = CopySurfaceRecord(*quad, nullptr);
    if (copy == nullptr) {
        DestroyMeshEnt(*sprite);
        return nullptr;
    }
    sprite->meshData->kind = kMeshKindSprite;
    sprite->sprite.scale.x = sprite->sprite.scale.y = 1.0f;
    if (AttachSurfaceToMeshData(*sprite->meshData, *copy) == 0) {
        DeleteSurfaceRecord(copy);
        DestroyMeshEnt(*sprite);
        return nullptr;
    }
    UpdateEntFullBright(*sprite, true, true);
    UpdateEntCulling(*sprite, 2, true);
    sprite->sprite.viewMode = 1;
    ApplySpriteScale(*sprite, 1.0f, 1.0f);
    scene::ResetEntState(*sprite, true);
    if (parent != nullptr) scene::ReparentEnt(*sprite, parent, true);
    UpdateEntMeshDataLock(*sprite, true, true);
    return sprite;
}

MeshEntity* LoadSpriteFromFile(const char* file, std::int32_t flags, scene::EntityRecord* parent) {
    TextureHandle* texture = LoadTextureHandle(file, flags);
    if (texture == nullptr) return nullptr;
    MeshEntity* sprite = CreateSprite(parent);
    if (sprite != nullptr) {
        const TextureImage& image = *texture->record->image;
        ApplySpriteScale(*sprite, static_cast<float>(image.width) * 0.5f, static_cast<float>(image.height) * 0.5f);
        UpdateEntTexture(*sprite, texture, 0, true);
    }
    // The sprite's surface holds a handle of its own on the texture; this one is not handed out.
    ReleaseTextureHandle(texture);
    return sprite;
}

}  // namespace orv::geometry
