// Sprites of a native model file.
#include "geometry/meshes/mesh_data.h"
#include "geometry/shading/surface_material.h"
#include "geometry/sprites/sprites.h"
#include "models/zmf/zmf_building.h"

namespace orv::models::zmf {

// Builds one sprite entity from its file record: the brush it refers to is loaded first, then the
// sprite is created, painted and given its view mode, scale and rotation. The caller checks the
// index and calls this only while the sprite's cell is empty.
bool LoadZmfSprite(ZmfReader& reader, const ZmfReference& reference) {
    if (!ZmfSeekRecord(reader, reader.sprites, reference)) return false;
    const std::uint8_t* p = ZmfRead(reader, reader.sprites.recordSize, kSpriteMin);
    if (p == nullptr) return false;
    const ZmfReference brushRef = ReadReference(p, sprite::kBrush);
    if (!LoadZmfBrush(reader, brushRef)) return false;
    geometry::MeshEntity* made = geometry::CreateSprite(nullptr);
    if (made == nullptr) return false;
    bool ok = true;
    // A null brush with ok still true is no failure: the sprite then keeps its surfaces as
    // created.
    const geometry::BrushRecord* brush = ZmfBrushOf(reader, brushRef, ok);
    if (!ok) {
        geometry::DestroyMeshEnt(*made);
        return false;
    }
    if (brush != nullptr) {
        for (std::uint32_t i = 0; i < made->meshData->surfaceCount; ++i)
            geometry::PaintSurfaceWithBrush(*geometry::MeshSurfaceAt(*made->meshData, i), *brush);
    }
    made->sprite.viewMode = I32(p, sprite::kViewMode);
    geometry::ApplySpriteScale(*made, F32(p, sprite::kScaleX), F32(p, sprite::kScaleY));
    geometry::RotateSpriteTo(*made, F32(p, sprite::kRotation));
    // Filled last, so a failed load leaves the cell null and no destroyed sprite in the table.
    reader.spriteCells[reference.index] = made;
    return true;
}

}  // namespace orv::models::zmf
