// Writing mesh geometry, sprites, brushes, textures and strings: each once, shared after that
// (geometry by its mesh data, brushes by equality, textures by texture record, strings by text).
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/path_helpers.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/merging/load_flags.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/textures/texture_records.h"
#include "models/zmf/zmf_save_steps.h"

namespace orv::models::zmf {
namespace {

using geometry::SurfaceRecord;

bool HasBones(const SurfaceRecord& s) { return s.boundBoneCount > 0; }

// The vertex format the save stores for a surface.
std::uint32_t VertexFormat(const SurfaceRecord& s, std::int32_t flags) {
    std::uint32_t format = 0;
    if (HasBones(s)) format |= surface::kFormatBlend;
    if ((flags & geometry::kSaveNoNormals) == 0) format |= surface::kFormatNormal;
    if ((flags & geometry::kSaveNoDiffuse) == 0) format |= surface::kFormatDiffuse;
    if ((flags & geometry::kSaveNoSpecular) == 0) format |= surface::kFormatSpecular;
    return format;
}

std::uint32_t Stride(std::uint32_t format, std::uint32_t sets) {
    std::uint32_t stride = 12;
    if (format & surface::kFormatBlend) stride += 16;
    if (format & surface::kFormatNormal) stride += 12;
    if (format & surface::kFormatDiffuse) stride += 4;
    if (format & surface::kFormatSpecular) stride += 4;
    return stride + 8 * sets;
}

bool StoresMask(const SurfaceRecord& s) {
    return HasBones(s) && s.skinnedVertexCount != 0 && s.skinnedVertexBits != nullptr;
}

std::uint32_t SurfaceFlags(const SurfaceRecord& s) {
    std::uint32_t flags = 0;
    if (s.flags & geometry::kSurfDynamicVerts) flags |= surface::kDynamicVerts;
    if (s.flags & geometry::kSurfDynamicTris) flags |= surface::kDynamicTris;
    if (s.flags & geometry::kSurfDataLocked) flags |= surface::kLocked;
    if (s.flags & geometry::kSurfSoftwareBones) flags |= surface::kSoftwareBones;
    if (s.flags & geometry::kSurfTangentsSplit) flags |= surface::kTangentsSplit;
    return flags;
}

void WriteVertex(ZmfBytes& b, const geometry::EngineVertex& v, std::uint32_t format, std::uint32_t sets) {
    b.Floats(v.position, 3);
    if (format & surface::kFormatBlend) {
        b.Floats(v.blendWeights, 3);
        for (const std::uint8_t bone : v.boneIndices) b.U8(bone);
    }
    if (format & surface::kFormatNormal) b.Floats(v.normal, 3);
    if (format & surface::kFormatDiffuse) b.U32(v.diffuse);
    if (format & surface::kFormatSpecular) b.U32(v.specular);
    for (std::uint32_t set = 0; set < sets; ++set) b.Floats(v.TexCoord(static_cast<int>(set)), 2);
}

// The surface's bone mask and one record per bound slot; false when a bound bone was not written.
bool WriteBones(const ZmfWriter& w, const SurfaceRecord& s, ZmfBytes& b) {
    if (StoresMask(s)) {
        const std::size_t words = geometry::SkinnedBitWords(s.vertexCount);
        for (std::size_t i = 0; i < words; ++i) b.U32(s.skinnedVertexBits[i]);
    }
    for (std::uint32_t slot = 1; slot <= geometry::kMaxBoneSlots; ++slot) {
        scene::BoneRecord* bone = geometry::SurfaceBoneAt(s, slot);
        if (bone == nullptr) continue;
        const auto found = w.entityMarks.find(bone);
        if (found == w.entityMarks.end()) return false;
        b.U8(static_cast<std::uint8_t>(slot));
        b.Zeros(3);
        b.Ref(found->second.reference);
        const geometry::BoneSlotMatrices* matrices = geometry::SurfaceBoneMatrices(s, slot);
        b.Floats(matrices->offset.m, 16);
    }
    return true;
}

std::uint32_t BoundSlots(const SurfaceRecord& s) {
    std::uint32_t count = 0;
    for (std::uint32_t slot = 1; slot <= geometry::kMaxBoneSlots; ++slot)
        if (geometry::SurfaceBoneAt(s, slot) != nullptr) ++count;
    return count;
}

}  // namespace

bool WriteZmfString(ZmfWriter& w, const std::string& text, ZmfReference& reference) {
    if (const auto found = w.stringMarks.find(text); found != w.stringMarks.end()) {
        reference = found->second;
        return true;
    }
    const auto n = static_cast<std::uint32_t>(text.size() + 1);
    ZmfBytes b;
    b.U32(n + 4);
    b.U32(n);
    b.out.insert(b.out.end(), text.begin(), text.end());
    b.U8(0);
    if (!AppendZmfRecord(w.strings, b.out, reference)) return false;
    w.strings.largest = std::max(w.strings.largest, n);
    w.stringMarks.emplace(text, reference);
    return true;
}

bool WriteZmfTexture(ZmfWriter& w, const geometry::TextureRecord& t, ZmfReference& reference) {
    if (const auto found = w.textureMarks.find(&t); found != w.textureMarks.end()) {
        reference = found->second;
        return true;
    }
    ZmfReference name;
    const std::string file = t.image != nullptr ? GetPathFileName(t.image->openPath) : std::string();
    if (!file.empty() && !WriteZmfString(w, file, name)) return false;
    ZmfBytes b;
    b.Ref(name);
    b.U32(t.image != nullptr ? t.image->colourKey & 0xFFFFFFu : 0);
    b.I32(t.mapping.blend);
    b.I32(t.mapping.flags);
    std::uint32_t flags = 0;
    if (t.mapping.mappingFlags & geometry::kMappingMatrixInForce) flags |= texture::kMappingSet;
    if (t.mapping.mappingFlags & geometry::kMappingOwnCoordinateSet) flags |= texture::kFlag2;
    b.U32(flags);
    b.I32(t.coordinateSet);
    b.F32(t.mapping.positionU), b.F32(t.mapping.positionV);
    b.Zeros(12);
    b.F32(t.mapping.rotation), b.F32(t.mapping.scaleU), b.F32(t.mapping.scaleV);
    b.Zeros(4);
    if (!AppendZmfRecord(w.textures, b.out, reference)) return false;
    w.textureMarks.emplace(&t, reference);
    return true;
}

bool WriteZmfBrush(ZmfWriter& w, const geometry::BrushRecord& brush, ZmfReference& reference) {
    for (const auto& [written, ref] : w.brushMarks) {
        if (geometry::CompareBrushes(brush, *written)) {
            reference = ref;
            return true;
        }
    }
    ZmfBytes b;
    for (const geometry::TextureHandle* layer : brush.layers) {
        ZmfReference t;
        if (layer != nullptr && layer->record != nullptr && !WriteZmfTexture(w, *layer->record, t)) return false;
        b.Ref(t);
    }
    const geometry::BrushProperties& p = brush.properties;
    float colours[brush::kColourBytes / 4];
    static_assert(sizeof colours == offsetof(geometry::BrushProperties, flags));
    std::memcpy(colours, &p, sizeof colours);
    b.Floats(colours, brush::kColourBytes / 4);
    b.U32(p.flags & ~brush::kIgnoredFlag);
    b.I32(p.blend), b.I32(p.zFlags), b.I32(p.shading), b.I32(p.fillMode), b.I32(p.fogMode), b.I32(p.fogColour);
    b.F32(p.fogDensity), b.F32(p.fogNear), b.F32(p.fogFar);
    b.I32(p.culling);
    // The brush's effect is not stored: its file is not known to the model code.
    b.Zeros(kReferenceBytes);
    if (!AppendZmfRecord(w.brushes, b.out, reference)) return false;
    w.brushMarks.emplace_back(&brush, reference);
    return true;
}

bool WriteZmfSprite(ZmfWriter& w, geometry::MeshEntity& sprite, ZmfReference& reference) {
    if (sprite.meshData->surfaceCount == 0) return false;
    ZmfReference brush;
    if (!WriteZmfBrush(w, geometry::MeshSurfaceAt(*sprite.meshData, 0)->brush, brush)) return false;
    ZmfBytes b;
    b.Ref(brush);
    b.I32(sprite.sprite.viewMode);
    b.F32(sprite.sprite.scale.x), b.F32(sprite.sprite.scale.y);
    b.F32(sprite.sprite.angle);
    return AppendZmfRecord(w.sprites, b.out, reference);
}

bool WriteZmfMesh(ZmfWriter& w, geometry::MeshEntity& mesh, ZmfReference& reference) {
    geometry::MeshData& data = *mesh.meshData;
    const std::int32_t flags = geometry::EntFileFlags();
    const bool custom = (data.flags & geometry::kMeshCustomBounding) != 0;
    if (!custom) geometry::RefreshMeshBounding(data);
    ZmfBytes records;
    ZmfBytes block;
    ZmfBytes index;
    for (std::uint32_t i = 0; i < data.surfaceCount; ++i) {
        SurfaceRecord& s = *geometry::MeshSurfaceAt(data, i);
        geometry::FlushSurfaceBounds(s);
        ZmfReference brush;
        if (!WriteZmfBrush(w, s.brush, brush)) return false;
        const std::uint32_t format = VertexFormat(s, flags);
        const std::uint32_t stride = Stride(format, w.textureSets);
        const std::size_t blockFrom = block.Size();
        for (std::uint32_t v = 0; v < s.vertexCount; ++v) WriteVertex(block, s.vertices[v], format, w.textureSets);
        if (HasBones(s) && !WriteBones(w, s, block)) return false;
        const auto blockBytes = static_cast<std::uint32_t>(block.Size() - blockFrom);
        const std::uint32_t indexBytes = s.triangleCount * kTriangleBytes;
        for (std::uint32_t k = 0; k < 3 * s.triangleCount; ++k) {
            index.U8(static_cast<std::uint8_t>(s.indices[k]));
            index.U8(static_cast<std::uint8_t>(s.indices[k] >> 8));
        }
        records.U32(SurfaceFlags(s));
        records.Ref(brush);
        records.U32(format);
        records.U8(static_cast<std::uint8_t>(w.textureSets));
        records.U8(2);
        records.Zeros(2);
        records.U32(stride);
        records.U32(s.vertexCount);
        records.I32(s.alphaVertexCount);
        records.U32(s.triangleCount);
        records.Floats(s.box, 6);
        for (int a = 0; a < 3; ++a) records.U32(s.holders[3 + a]);  // the low holders
        for (int a = 0; a < 3; ++a) records.U32(s.holders[a]);
        records.U8(static_cast<std::uint8_t>(HasBones(s) ? BoundSlots(s) : 0));
        records.U8(static_cast<std::uint8_t>(s.hardwareBoneCount));
        records.Zeros(2);
        records.U32(StoresMask(s) ? s.skinnedVertexCount : 0);
        records.U32(blockBytes);
        records.U32(indexBytes);
        w.meshes.largestVertexBlock = std::max(w.meshes.largestVertexBlock, blockBytes);
        w.meshes.largestIndexBlock = std::max(w.meshes.largestIndexBlock, indexBytes);
    }
    ZmfBytes b;
    b.U32(custom ? mesh::kCustomBox : 0);
    b.U32(data.surfaceCount);
    b.U32(static_cast<std::uint32_t>(block.Size()));
    b.U32(static_cast<std::uint32_t>(index.Size()));
    if (custom) {
        b.Floats(data.customBox, 6);
    } else {
        b.Floats(data.box.low, 3);
        b.Floats(data.box.high, 3);
    }
    b.out.reserve(b.Size() + records.Size() + block.Size() + index.Size());
    b.out.insert(b.out.end(), records.out.begin(), records.out.end());
    b.out.insert(b.out.end(), block.out.begin(), block.out.end());
    b.out.insert(b.out.end(), index.out.begin(), index.out.end());
    if (!AppendZmfRecord(w.meshes, b.out, reference)) return false;
    w.meshes.largestSurfaces = std::max(w.meshes.largestSurfaces, data.surfaceCount);
    return true;
}

}  // namespace orv::models::zmf
