// Strings, textures, shaders (effect files beside the model) and brushes of a native model file.
#include <cstddef>
#include <cstring>
#include <string>

#include "base/path_helpers.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/textures/texture_records.h"
#include "models/zmf/zmf_building.h"
#include "pipeline/effects/shaders/shader_effects.h"

namespace orv::models::zmf {
namespace {

// The record a reference names in a table: its bytes (n = the table's record size, padded to the
// minimum), or null when the reference's position cannot be read.
const std::uint8_t* ReadTableRecord(ZmfReader& reader, const ZmfTable& table, const ZmfReference& reference,
                                    std::uint32_t minimum) {
    if (!ZmfSeekRecord(reader, table, reference)) return nullptr;
    return ZmfRead(reader, table.recordSize, minimum);
}

// A file next to the model: the folder of the model file and the file-name part of the stored
// name. The writer stores file names only; a stored folder (even "../..") is never followed.
std::string ModelFile(const ZmfReader& reader, const char* name) { return reader.modelFolder + GetPathFileName(name); }

// Loads the texture of a texture record into its cell; a file that does not load leaves the cell
// empty. False only when the record or its name cannot be read.
bool LoadZmfTexture(ZmfReader& reader, const ZmfReference& reference) {
    const std::uint8_t* p = ReadTableRecord(reader, reader.textures, reference, kTextureMin);
    if (p == nullptr) return false;
    const ZmfReference nameRef = ReadReference(p, texture::kName);
    if (!nameRef.IsSet()) return true;  // no file to load
    const char* name = LoadZmfString(reader, nameRef);
    if (name == nullptr) return false;
    const std::string path = ModelFile(reader, name);
    const std::int32_t savedMask = geometry::TextureMaskColour();
    geometry::SetTextureMaskColour(I32(p, texture::kMaskColour));
    geometry::TextureHandle* handle = geometry::LoadTextureHandle(path.c_str(), I32(p, texture::kLoadFlags));
    geometry::SetTextureMaskColour(savedMask);
    if (handle == nullptr) return true;
    geometry::TextureRecord& record = *handle->record;
    record.mapping.blend = I32(p, texture::kBlend);
    const std::uint32_t flags = U32(p, texture::kFlags);
    if (flags & texture::kMappingSet) {
        record.mapping.positionU = F32(p, texture::kPositionU);
        record.mapping.positionV = F32(p, texture::kPositionV);
        geometry::UpdateTextureMatrix(record);
        geometry::RotateTextureRecord(record, F32(p, texture::kRotation));
        record.mapping.scaleU = F32(p, texture::kScaleU);
        record.mapping.scaleV = F32(p, texture::kScaleV);
        geometry::UpdateTextureMatrix(record);
    }
    if (flags & texture::kFlag2) record.mapping.mappingFlags |= geometry::kMappingOwnCoordinateSet;
    record.coordinateSet = I32(p, texture::kCoordinateSet);
    reader.textureCells[reference.index] = handle;
    return true;
}

// The texture of a brush layer: in range and loaded, or none.
geometry::TextureHandle* LayerTexture(const ZmfReader& reader, const ZmfReference& reference) {
    return reference.index < reader.textureCells.size() ? reader.textureCells[reference.index] : nullptr;
}

void CopyBrushProperties(geometry::BrushProperties& to, const std::uint8_t* p) {
    float colours[brush::kColourBytes / 4];
    for (std::uint32_t i = 0; i < brush::kColourBytes / 4; ++i) colours[i] = F32(p, brush::kColours + 4 * i);
    static_assert(sizeof colours == offsetof(geometry::BrushProperties, flags));
    std::memcpy(&to, colours, sizeof colours);
    to.flags = (to.flags & brush::kIgnoredFlag) | (U32(p, brush::kFlags) & ~brush::kIgnoredFlag);
    to.blend = I32(p, brush::kBlend);
    to.zFlags = I32(p, brush::kBlend + 4);
    to.shading = I32(p, brush::kBlend + 8);
    to.fillMode = I32(p, brush::kBlend + 12);
    to.fogMode = I32(p, brush::kBlend + 16);
    to.fogColour = I32(p, brush::kBlend + 20);
    to.fogDensity = F32(p, brush::kBlend + 24);
    to.fogNear = F32(p, brush::kBlend + 28);
    to.fogFar = F32(p, brush::kBlend + 32);
    to.culling = I32(p, brush::kBlend + 36);
}

}  // namespace

const char* LoadZmfString(ZmfReader& reader, const ZmfReference& reference) {
    if (reference.index >= reader.stringCells.size()) return nullptr;
    if (const std::uint8_t* loaded = reader.stringCells[reference.index])
        return reinterpret_cast<const char*>(loaded + kStringHeadBytes);
    if (!ZmfSeekRecord(reader, reader.strings, reference)) return nullptr;
    const std::uint8_t* head = ZmfRead(reader, kStringHeadBytes, kStringHeadBytes);
    if (head == nullptr) return nullptr;
    const std::uint32_t size = U32(head, 0);
    if (size < kStringMin) return nullptr;
    const std::uint8_t* body = ZmfRead(reader, size, size);  // length, then the text
    if (body == nullptr || body[size - 1] != 0) return nullptr;
    reader.stringCells[reference.index] = body;
    return reinterpret_cast<const char*>(body + kStringHeadBytes);
}

bool LoadZmfShader(ZmfReader& reader, const ZmfReference& reference) {
    if (!reference.IsSet() || reference.index >= reader.shaderCells.size() || reader.shaderCells[reference.index])
        return true;
    const std::uint8_t* p = ReadTableRecord(reader, reader.shaders, reference, kShaderMin);
    if (p == nullptr) return false;
    const ZmfReference nameRef = ReadReference(p, kShaderName);
    if (!nameRef.IsSet()) return true;  // no file to load
    const char* name = LoadZmfString(reader, nameRef);
    if (name == nullptr) return false;
    // Load flag bits 0 and 1 are the effect loader's own (swapped matrix setters, no tangents). An
    // effect that does not load leaves the cell empty: a brush goes without it, a camera that names
    // it fails.
    const std::string path = ModelFile(reader, name);
    reader.shaderCells[reference.index] = pipeline::LoadShaderFile(path.c_str(), U32(p, kShaderLoadFlags));
    return true;
}

bool LoadZmfBrush(ZmfReader& reader, const ZmfReference& reference) {
    if (!reference.IsSet() || reference.index >= reader.brushCells.size() || reader.brushCells[reference.index])
        return true;
    const std::uint8_t* p = ReadTableRecord(reader, reader.brushes, reference, kBrushMin);
    if (p == nullptr) return false;
    for (int layer = 0; layer < geometry::kTextureLayers; ++layer) {
        const ZmfReference t = ReadReference(p, brush::kLayers + kReferenceBytes * layer);
        if (!t.IsSet() || t.index >= reader.textureCells.size() || reader.textureCells[t.index] != nullptr) continue;
        if (!LoadZmfTexture(reader, t)) return false;
    }
    const ZmfReference shader = ReadReference(p, brush::kShader);
    if (!LoadZmfShader(reader, shader)) return false;

    geometry::BrushRecord* made = geometry::MakeListedBrush();
    if (made == nullptr) return false;
    reader.brushCells[reference.index] = made;  // the reader's deletion frees it from here on
    for (int layer = 0; layer < geometry::kTextureLayers; ++layer) {
        const ZmfReference t = ReadReference(p, brush::kLayers + kReferenceBytes * layer);
        if (!t.IsSet()) continue;
        if (t.index >= reader.textureCells.size()) return false;
        if (geometry::TextureHandle* texture = LayerTexture(reader, t))
            geometry::SetBrushLayerTexture(*made, texture, static_cast<std::uint32_t>(layer));
    }
    if (shader.IsSet()) {
        if (shader.index >= reader.shaderCells.size()) return false;
        if (geometry::ShaderHandle* handle = reader.shaderCells[shader.index])
            geometry::SetBrushShaderHandle(*made, handle);
    }
    CopyBrushProperties(made->properties, p);
    return true;
}

geometry::BrushRecord* ZmfBrushOf(const ZmfReader& reader, const ZmfReference& reference, bool& ok) {
    ok = true;
    if (!reference.IsSet()) return nullptr;
    if (reference.index >= reader.brushCells.size() || reader.brushCells[reference.index] == nullptr) ok = false;
    return ok ? reader.brushCells[reference.index] : nullptr;
}

}  // namespace orv::models::zmf
