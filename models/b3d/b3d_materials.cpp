// Brush and texture entries of a B3D load turned into brushes and textures, each once.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/path_helpers.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/textures/texture_records.h"
#include "models/b3d/b3d_building.h"
#include "render/facade/windows/dx_window_record.h"

namespace orv::models::b3d {
namespace {

constexpr float kRadiansToDegrees = 57.295776f;

// The load flags a texture entry's file flags give: only the colour, alpha, masked and mipmapped
// bits carry over.
std::int32_t TextureLoadFlags(std::int32_t flags) {
    std::int32_t out = 0;
    if (flags & 0x2) out |= 1;
    if (flags & 0x4) out |= 2;
    if (flags & 0x10) out |= 4;
    if (flags & 0x20) out |= 8;
    return out;
}

std::int32_t TextureBlend(std::int32_t blend, std::int32_t fallback) {
    switch (blend) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return 7;
        case 3:
            return 2;
        case 4:
            return 10;
        case 5:
            return 8;
        default:
            return fallback;
    }
}

geometry::TextureHandle* LoadEntryTexture(const B3dLoad& load, const B3dTextureEntry& entry) {
    const std::int32_t flags = TextureLoadFlags(entry.flags);
    const std::int32_t savedMask = geometry::TextureMaskColour();
    geometry::SetTextureMaskColour(0);
    geometry::TextureHandle* handle = geometry::LoadTextureHandle(entry.file.c_str(), flags);
    if (handle == nullptr) {
        // Beside the model: the written name's folder may not exist where the model is now.
        const std::string beside = load.modelFolder + "/" + GetPathFileName(entry.file);
        handle = geometry::LoadTextureHandle(beside.c_str(), flags);
    }
    geometry::SetTextureMaskColour(savedMask);
    if (handle == nullptr) return nullptr;
    geometry::TextureRecord& record = *handle->record;
    // The layer reads the coordinate set the entry names (the second with file flag 0x10000, as a
    // lightmap does) instead of its own layer's; the texture flags stay the load flags.
    record.mapping.mappingFlags |= geometry::kMappingOwnCoordinateSet;
    record.coordinateSet = (entry.flags & 0x10000) ? 1 : 0;
    record.mapping.blend = TextureBlend(entry.blend, record.mapping.blend);
    if (entry.position[0] != 0.0f || entry.position[1] != 0.0f) {
        record.mapping.positionU = -entry.position[0];
        record.mapping.positionV = -entry.position[1];
        geometry::UpdateTextureMatrix(record);
    }
    if (entry.scale[0] != 1.0f || entry.scale[1] != 1.0f) {
        record.mapping.scaleU = 1.0f / entry.scale[0];
        record.mapping.scaleV = 1.0f / entry.scale[1];
        geometry::UpdateTextureMatrix(record);
    }
    if (entry.rotation != 0.0f) geometry::RotateTextureRecord(record, entry.rotation * kRadiansToDegrees);
    return handle;
}

// The texture of an entry index, loaded once; none for an index out of range or an entry without
// a file name.
geometry::TextureHandle* TextureOf(B3dLoad& load, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= load.textures.size()) return nullptr;
    B3dTextureEntry& entry = *load.textures[static_cast<std::size_t>(index)];
    if (entry.file.empty()) return nullptr;
    if (!entry.loaded) {
        entry.loaded = true;
        entry.handle = LoadEntryTexture(load, entry);
    }
    return entry.handle;
}

float Quantised(float value) { return static_cast<float>(ChannelToByte(value)) / 255.0f; }

std::int32_t BrushBlend(std::int32_t blend) {
    switch (blend) {
        case 2:
            return 3;
        case 3:
            return 5;
        default:
            return 1;
    }
}

void ApplyBrushEntry(geometry::BrushRecord& brush, const B3dBrushEntry& entry) {
    geometry::BrushProperties& p = brush.properties;
    p.colour = {Quantised(entry.colour[0]), Quantised(entry.colour[1]), Quantised(entry.colour[2]),
                Quantised(entry.colour[3])};
    const float shine = Quantised(entry.shininess);
    p.specular.red = p.specular.green = p.specular.blue = shine;
    p.blend = BrushBlend(entry.blend);
    const std::int32_t fx = entry.fx;
    if (fx == 0) return;
    if (fx & 0x1) p.flags |= geometry::kBrushFullBright;
    if (fx & 0x2) p.flags |= geometry::kBrushUseVertexColour;
    if (fx & 0x4) p.shading = 1;
    if (fx & 0x8) p.fogMode = 512;
    if (fx & 0x10) p.culling = 2;
    if ((fx & 0x20) == 0) p.flags &= ~geometry::kBrushUseVertexAlpha;
}

}  // namespace

std::uint32_t ChannelToByte(float value) {
    if (!(value > 0.0f)) return 0;  // NaN too
    return static_cast<std::uint32_t>(std::min(value, 1.0f) * 255.0f);
}

geometry::BrushRecord* B3dBrushOf(B3dLoad& load, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= load.brushes.size()) return nullptr;
    B3dBrushEntry& entry = *load.brushes[static_cast<std::size_t>(index)];
    if (entry.built || !render::facade::DxWindowsExist()) return entry.brush;
    entry.built = true;
    entry.brush = geometry::MakeListedBrush();
    if (entry.brush == nullptr) return nullptr;
    const std::size_t layers = std::min<std::size_t>(entry.textures.size(), geometry::kTextureLayers);
    for (std::size_t j = 0; j < layers; ++j)
        if (geometry::TextureHandle* texture = TextureOf(load, entry.textures[j]))
            geometry::SetBrushLayerTexture(*entry.brush, texture, static_cast<std::uint32_t>(j));
    ApplyBrushEntry(*entry.brush, entry);
    return entry.brush;
}

B3dTextureEntry::~B3dTextureEntry() {
    if (handle != nullptr) geometry::ReleaseTextureHandle(handle);
}

B3dBrushEntry::~B3dBrushEntry() {
    if (brush != nullptr) geometry::DeleteBrush(brush);
}

}  // namespace orv::models::b3d
