// Writing mesh geometry, sprites, brushes, shaders, textures and strings: each once, shared after
// that (geometry by its mesh data, brushes by equality, shaders by effect, textures by texture
// record, strings by text).
#include <algorithm>
#include <bit>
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
#include "pipeline/effects/shaders/effect_records.h"

namespace orv::models::zmf {
namespace {

using geometry::SurfaceRecord;

// Vertices and indices are copied field by field as the machine holds them: little-endian, as the
// format is.
static_assert(std::endian::native == std::endian::little);

bool HasBones(const SurfaceRecord& s) { return s.boundBoneCount > 0; }

// The vertex format the save stores for a surface.
std::uint32_t VertexFormat(const SurfaceRecord& s, std::int32_t flags) {
    // Blend data depends on the surface alone, while the other fields are stored unless a save
    // flag leaves them out.
    std::uint32_t format = 0;
    if (HasBones(s)) format |= surface::kFormatBlend;
    if ((flags & geometry::kSaveNoNormals) == 0) format |= surface::kFormatNormal;
    if ((flags & geometry::kSaveNoDiffuse) == 0) format |= surface::kFormatDiffuse;
    if ((flags & geometry::kSaveNoSpecular) == 0) format |= surface::kFormatSpecular;
    return format;
}

// Bytes per stored vertex. It must add up exactly to what PutVertex copies, because WriteZmfMesh
// reserves space by this number and PutVertex checks no bounds. Blend, normal and diffuse with two
// texture sets give 12 + 16 + 12 + 4 + 16 = 60.
std::uint32_t Stride(std::uint32_t format, std::uint32_t sets) {
    std::uint32_t stride = 12;
    if (format & surface::kFormatBlend) stride += 16;
    if (format & surface::kFormatNormal) stride += 12;
    if (format & surface::kFormatDiffuse) stride += 4;
    if (format & surface::kFormatSpecular) stride += 4;
    return stride + 8 * sets;
}

// WriteBones and the surface header both ask this, so a stored skinned vertex count of 0 goes with
// a bone block that has no mask.
bool StoresMask(const SurfaceRecord& s) {
    return HasBones(s) && s.skinnedVertexCount != 0 && s.skinnedVertexBits != nullptr;
}

// Translates bit by bit, which keeps the file's flag values independent of the engine's; flags not
// listed are not saved.
std::uint32_t SurfaceFlags(const SurfaceRecord& s) {
    std::uint32_t flags = 0;
    if (s.flags & geometry::kSurfDynamicVerts) flags |= surface::kDynamicVerts;
    if (s.flags & geometry::kSurfDynamicTris) flags |= surface::kDynamicTris;
    if (s.flags & geometry::kSurfDataLocked) flags |= surface::kLocked;
    if (s.flags & geometry::kSurfSoftwareBones) flags |= surface::kSoftwareBones;
    if (s.flags & geometry::kSurfTangentsSplit) flags |= surface::kTangentsSplit;
    return flags;
}

// One vertex's selected fields at `out` (the format's fields are little-endian, as this machine's).
std::uint8_t* PutVertex(std::uint8_t* out, const geometry::EngineVertex& v, std::uint32_t format, std::uint32_t sets) {
    const auto put = [&out](const void* field, std::size_t bytes) {
        std::memcpy(out, field, bytes);
        out += bytes;
    };
    put(v.position, 12);
    if (format & surface::kFormatBlend) {
        // Three weights and four index bytes, together the 16 bytes that Stride counts for
        // blending.
        put(v.blendWeights, 12);
        put(v.boneIndices, 4);
    }
    if (format & surface::kFormatNormal) put(v.normal, 12);
    if (format & surface::kFormatDiffuse) put(&v.diffuse, 4);
    if (format & surface::kFormatSpecular) put(&v.specular, 4);
    // Copies all sets in one piece from the first, so they must lie one after another in
    // EngineVertex. With no sets it copies nothing.
    put(v.TexCoord(0), 8 * sets);
    return out;
}

// The surface's bone mask and one record per bound slot; false when a bound bone was not written.
bool WriteBones(const ZmfWriter& w, const SurfaceRecord& s, ZmfBytes& b) {
    if (StoresMask(s)) {
        // One bit per vertex of the surface, written in whole words ahead of the bone records.
        const std::size_t words = geometry::SkinnedBitWords(s.vertexCount);
        for (std::size_t i = 0; i < words; ++i) b.U32(s.skinnedVertexBits[i]);
    }
    for (std::uint32_t slot = 1; slot <= geometry::kMaxBoneSlots; ++slot) {
        scene::BoneRecord* bone = geometry::SurfaceBoneAt(s, slot);
        // Empty slots leave no gap, so each record carries its slot number: bones in slots 1 and 3
        // give two records, numbered 1 and 3.
        if (bone == nullptr) continue;
        const auto found = w.entityMarks.find(bone);
        // The record needs the bone's reference, so the bone must have been written before the
        // mesh; PreWriteMeshUsers sees to those in the mesh's subtree.
        if (found == w.entityMarks.end()) return false;
        b.U8(static_cast<std::uint8_t>(slot));
        // Fills the slot byte up to four bytes.
        b.Zeros(3);
        b.Ref(found->second.reference);
        const geometry::BoneSlotMatrices* matrices = geometry::SurfaceBoneMatrices(s, slot);
        b.Floats(matrices->offset.m, 16);
    }
    return true;
}

// The image's mask colour as the texture mask holds it (red in the low byte): its colour key
// without the alpha and with red and blue swapped back; 0 for an image loaded without a key.
std::uint32_t MaskColourOf(const geometry::TextureImage& image) {
    const std::uint32_t key = image.colourKey;
    // Swaps the lowest and third bytes, keeps the second and drops the top one: a key of
    // 0xFF112233 gives 0x00332211.
    return ((key & 0xFFu) << 16) | (key & 0xFF00u) | ((key >> 16) & 0xFFu);
}

// Counts by the same test that WriteBones uses, so the number in the surface header equals the
// number of bone records.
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
    // Counts the closing zero byte. For "abc" n is 4: the record starts with the words 8 (bytes
    // after the first word) and 4, then the three letters and the zero, 12 bytes in all. The text
    // therefore starts 8 bytes in.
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

// Marks go by record address, so two texture records of one image give two records, because their
// mapping may differ; they still share the file name string.
bool WriteZmfTexture(ZmfWriter& w, const geometry::TextureRecord& t, ZmfReference& reference) {
    if (const auto found = w.textureMarks.find(&t); found != w.textureMarks.end()) {
        reference = found->second;
        return true;
    }
    ZmfReference name;
    // Only the file name is stored, not its folder. A texture without an image keeps an unset name
    // and a mask colour of 0.
    const std::string file = t.image != nullptr ? GetPathFileName(t.image->openPath) : std::string();
    if (!file.empty() && !WriteZmfString(w, file, name)) return false;
    ZmfBytes b;
    b.Ref(name);
    b.U32(t.image != nullptr ? MaskColourOf(*t.image) : 0);
    b.I32(t.mapping.blend);
    b.I32(t.mapping.flags);
    std::uint32_t flags = 0;
    if (t.mapping.mappingFlags & geometry::kMappingMatrixInForce) flags |= texture::kMappingSet;
    if (t.mapping.mappingFlags & geometry::kMappingOwnCoordinateSet) flags |= texture::kFlag2;
    b.U32(flags);
    b.I32(t.coordinateSet);
    b.F32(t.mapping.positionU), b.F32(t.mapping.positionV);
    b.Zeros(texture::kRotation - texture::kCarriedAfterPositionV);  // carried words the record does not have
    b.F32(t.mapping.rotation), b.F32(t.mapping.scaleU), b.F32(t.mapping.scaleV);
    // Fills the record up to its full written length; like the zeros before the rotation, it keeps
    // the fields at the places the format constants name.
    b.Zeros(kWrittenTextureBytes - texture::kCarriedAfterScaleV);
    if (!AppendZmfRecord(w.textures, b.out, reference)) return false;
    w.textureMarks.emplace(&t, reference);
    return true;
}

bool WriteZmfShader(ZmfWriter& w, const geometry::ShaderHandle& handle, ZmfReference& reference) {
    const pipeline::ShaderEffect* effect = handle.effect;
    // The reference is left untouched here, so callers must pass in a fresh one for it to read as
    // zero.
    if (effect == nullptr) return true;  // no effect: no record, a zero reference
    // Looked up by effect and not by handle, so several handles on one effect share a record.
    if (const auto found = w.shaderMarks.find(effect); found != w.shaderMarks.end()) {
        reference = found->second;
        return true;
    }
    ZmfReference name;
    const std::string file = GetPathFileName(effect->absolutePath);
    if (!file.empty() && !WriteZmfString(w, file, name)) return false;
    std::uint32_t flags = 0;
    if (effect->flags & pipeline::kEffectSwappedSetters) flags |= kShaderSwappedSetters;
    if (effect->flags & pipeline::kEffectNoTangents) flags |= kShaderNoTangents;
    ZmfBytes b;
    b.Ref(name);
    b.U32(flags);
    if (!AppendZmfRecord(w.shaders, b.out, reference)) return false;
    w.shaderMarks.emplace(effect, reference);
    return true;
}

bool WriteZmfBrush(ZmfWriter& w, const geometry::BrushRecord& brush, ZmfReference& reference) {
    // A linear search by content: equal brushes on different surfaces collapse into one record,
    // and the cost grows with the number of distinct brushes. The list keeps the address of each
    // brush written, so those brushes must stay alive and in place until the save is done.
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
        // An empty layer still writes its zero reference. The number of references is thus the
        // same for every brush, and the colours behind them start at a fixed offset.
        b.Ref(t);
    }
    const geometry::BrushProperties& p = brush.properties;
    float colours[brush::kColourBytes / 4];
    // The colours are taken raw from the start of the properties up to the flags field. Moving or
    // resizing a member before flags stops the build here instead of shifting the record.
    static_assert(sizeof colours == offsetof(geometry::BrushProperties, flags));
    std::memcpy(colours, &p, sizeof colours);
    b.Floats(colours, brush::kColourBytes / 4);
    // This one bit is cleared in the file, whatever the brush holds.
    b.U32(p.flags & ~brush::kIgnoredFlag);
    b.I32(p.blend), b.I32(p.zFlags), b.I32(p.shading), b.I32(p.fillMode), b.I32(p.fogMode), b.I32(p.fogColour);
    b.F32(p.fogDensity), b.F32(p.fogNear), b.F32(p.fogFar);
    b.I32(p.culling);
    ZmfReference shader;
    if (brush.shader != nullptr && !WriteZmfShader(w, *brush.shader, shader)) return false;
    b.Ref(shader);
    if (!AppendZmfRecord(w.brushes, b.out, reference)) return false;
    w.brushMarks.emplace_back(&brush, reference);
    return true;
}

bool WriteZmfSprite(ZmfWriter& w, geometry::MeshEntity& sprite, ZmfReference& reference) {
    // A sprite's brush is that of its first surface, so one without surfaces cannot be written. No
    // vertices are stored, only the brush and the view settings.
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

// Works in two passes. The first writes the brushes, gathers the bones and computes the sizes; the
// second fills one reserved record: header, all surface headers, then each surface's vertices with
// its bones, and last all indices. Two surfaces give V0 B0 V1 B1 I0 I1. The caller marks the mesh
// data afterwards.
bool WriteZmfMesh(ZmfWriter& w, geometry::MeshEntity& mesh, ZmfReference& reference) {
    geometry::MeshData& data = *mesh.meshData;
    const std::int32_t flags = geometry::EntFileFlags();
    const bool custom = (data.flags & geometry::kMeshCustomBounding) != 0;
    // The computed box is brought up to date only when it is the one stored; a custom box is
    // written as it stands.
    if (!custom) geometry::RefreshMeshBounding(data);
    // First what every surface refers to and how large its parts are, then the record in place.
    struct Plan {
        SurfaceRecord* surface;
        ZmfReference brush;
        std::uint32_t format, stride, blockBytes, indexBytes;
        ZmfBytes bones;
    };
    // One plan per surface, in surface order. All later loops walk this list, which keeps headers,
    // vertex blocks and index blocks in step.
    std::vector<Plan> plans(data.surfaceCount);
    std::uint64_t blockTotal = 0;
    std::uint64_t indexTotal = 0;
    for (std::uint32_t i = 0; i < data.surfaceCount; ++i) {
        Plan& p = plans[i];
        p.surface = geometry::MeshSurfaceAt(data, i);
        SurfaceRecord& s = *p.surface;
        // Comes in the first pass because the header loop below reads the surface's box and
        // holders.
        geometry::FlushSurfaceBounds(s);
        if (!WriteZmfBrush(w, s.brush, p.brush)) return false;
        p.format = VertexFormat(s, flags);
        p.stride = Stride(p.format, w.textureSets);
        // The bones are serialised now since their length is part of the block size; the bytes are
        // copied in behind the vertices later.
        if (HasBones(s) && !WriteBones(w, s, p.bones)) return false;
        p.blockBytes = s.vertexCount * p.stride + static_cast<std::uint32_t>(p.bones.Size());
        p.indexBytes = s.triangleCount * kTriangleBytes;
        blockTotal += p.blockBytes;
        indexTotal += p.indexBytes;
    }
    const std::uint64_t size =
        kMeshHeaderMin + std::uint64_t{kSurfaceMin} * data.surfaceCount + blockTotal + indexTotal;
    // The total is added up in 64 bits and tested before any space is taken, so a mesh refused
    // here leaves no mesh record. Brushes written for it stay in their table.
    if (size >= kEndOfDataLimit) return false;
    // The brushes are already written, so no other record is appended while this pointer is in
    // use.
    std::uint8_t* out = AppendZmfRecordSpace(w.meshes, static_cast<std::size_t>(size), reference);
    if (out == nullptr) return false;
    // Must come to exactly the header and surface sizes used in the total above, since the vertex
    // data is placed right behind it. A field added here needs the matching size constant changed
    // too.
    ZmfBytes head;
    head.U32(custom ? mesh::kCustomBox : 0);
    head.U32(data.surfaceCount);
    head.U32(static_cast<std::uint32_t>(blockTotal));
    head.U32(static_cast<std::uint32_t>(indexTotal));
    if (custom) {
        head.Floats(data.customBox, 6);
    } else {
        head.Floats(data.box.low, 3);
        head.Floats(data.box.high, 3);
    }
    for (const Plan& p : plans) {
        const SurfaceRecord& s = *p.surface;
        head.U32(SurfaceFlags(s));
        head.Ref(p.brush);
        head.U32(p.format);
        head.U8(static_cast<std::uint8_t>(w.textureSets));
        head.U8(2);
        head.Zeros(2);
        head.U32(p.stride);
        head.U32(s.vertexCount);
        head.I32(s.alphaVertexCount);
        head.U32(s.triangleCount);
        head.Floats(s.box, 6);
        // The two halves trade places in the file: holders 3, 4, 5 come first, then 0, 1, 2.
        for (int a = 0; a < 3; ++a) head.U32(s.holders[3 + a]);  // the low holders
        for (int a = 0; a < 3; ++a) head.U32(s.holders[a]);
        head.U8(static_cast<std::uint8_t>(HasBones(s) ? BoundSlots(s) : 0));
        head.U8(static_cast<std::uint8_t>(s.hardwareBoneCount));
        head.Zeros(2);
        head.U32(StoresMask(s) ? s.skinnedVertexCount : 0);
        head.U32(p.blockBytes);
        head.U32(p.indexBytes);
        // Running maxima over all meshes of the save, taken per surface and not per mesh.
        w.meshes.largestVertexBlock = std::max(w.meshes.largestVertexBlock, p.blockBytes);
        w.meshes.largestIndexBlock = std::max(w.meshes.largestIndexBlock, p.indexBytes);
    }
    std::memcpy(out, head.out.data(), head.Size());
    out += head.Size();
    for (const Plan& p : plans) {
        const SurfaceRecord& s = *p.surface;
        for (std::uint32_t v = 0; v < s.vertexCount; ++v) out = PutVertex(out, s.vertices[v], p.format, w.textureSets);
        // An empty buffer may hand out a null pointer, which memcpy must not be given even for
        // zero bytes. The index copy below is guarded for the same reason.
        if (p.bones.Size() != 0) std::memcpy(out, p.bones.out.data(), p.bones.Size());
        out += p.bones.Size();
    }
    // A second loop, because the index blocks start only after the last surface's vertex block.
    for (const Plan& p : plans) {
        if (p.indexBytes != 0) std::memcpy(out, p.surface->indices, p.indexBytes);
        out += p.indexBytes;
    }
    w.meshes.largestSurfaces = std::max(w.meshes.largestSurfaces, data.surfaceCount);
    return true;
}

}  // namespace orv::models::zmf
