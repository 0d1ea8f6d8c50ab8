// Meshes of a native model file: the mesh header, its surface records, the vertex-and-bone block
// (vertices converted to the engine's vertex, bone masks and bone bindings) and the index block.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "geometry/shading/surface_normals.h"
#include "models/zmf/zmf_building.h"
#include "render/facade/windows/dx_window_record.h"
#include "scene/bones/bone_record.h"

namespace orv::models::zmf {
namespace {

using geometry::EngineVertex;
using geometry::SurfaceRecord;

// What a surface record says, read field by field.
struct SurfaceFields {
    // Bits of the file's own numbering; ApplySurfaceFlags translates them one by one, so they are
    // not copied into the surface's flags.
    std::uint32_t flags;
    ZmfReference brush;
    std::uint32_t format;
    // Coordinate sets per vertex, each holding `components` floats.
    std::uint32_t sets;
    std::uint32_t components;
    std::uint32_t stride;
    std::uint32_t vertexCount;
    std::int32_t alphaVertexCount;
    std::uint32_t triangleCount;
    // Low corner in 0 to 2, high corner in 3 to 5.
    float box[6];
    // Vertex numbers, one per axis, of the vertices that hold the low extremes; they must be below
    // vertexCount.
    std::uint32_t lowHolders[3];
    std::uint32_t highHolders[3];
    std::uint32_t boneCount;
    // Does two jobs: non-zero says that a bone mask follows the vertices, and the value itself is
    // the skinned vertex count used by BindSurfaceBones.
    std::uint32_t maskWord;
    std::uint32_t blockBytes;  // in the vertex-and-bone block
    std::uint32_t indexBytes;
};

// The record must have been read with at least kSurfaceMin bytes: ZmfRead pads a shorter one with
// zeros, so fields that a small record size leaves out read as 0 here.
SurfaceFields ReadSurfaceFields(const std::uint8_t* p) {
    SurfaceFields s{};
    s.flags = U32(p, surface::kFlags);
    s.brush = ReadReference(p, surface::kBrush);
    s.format = U32(p, surface::kVertexFormat);
    s.sets = p[surface::kSetCount];
    s.components = p[surface::kComponents];
    s.stride = U32(p, surface::kStride);
    s.vertexCount = U32(p, surface::kVertexCount);
    s.alphaVertexCount = I32(p, surface::kAlphaVertexCount);
    s.triangleCount = U32(p, surface::kTriangleCount);
    for (std::uint32_t i = 0; i < 3; ++i) {
        s.box[i] = F32(p, surface::kBoxLow + 4 * i);
        s.box[3 + i] = F32(p, surface::kBoxHigh + 4 * i);
        s.lowHolders[i] = U32(p, surface::kLowHolders + 4 * i);
        s.highHolders[i] = U32(p, surface::kHighHolders + 4 * i);
    }
    s.boneCount = p[surface::kBoneCount];
    s.maskWord = U32(p, surface::kBoneMaskWord);
    s.blockBytes = U32(p, surface::kVertexBytes);
    s.indexBytes = U32(p, surface::kIndexBytes);
    return s;
}

// True when the stored vertex has every field of the engine's vertex, so that FillSurfaceGeometry
// can copy the vertices as one block instead of converting each.
bool FullLayout(const SurfaceFields& s) {
    return s.format == surface::kFormatAll && s.sets == surface::kMaxSets && s.components == 2;
}

// The bytes of the fields the vertex format selects.
std::uint64_t VertexFieldBytes(const SurfaceFields& s) {
    // The position is stored whatever the format says. A format with blend, normal and diffuse and
    // one set of two components gives 12 + 16 + 12 + 4 + 8 = 52 bytes.
    std::uint64_t bytes = 12;
    if (s.format & surface::kFormatBlend) bytes += 16;
    if (s.format & surface::kFormatNormal) bytes += 12;
    if (s.format & surface::kFormatDiffuse) bytes += 4;
    if (s.format & surface::kFormatSpecular) bytes += 4;
    return bytes + std::uint64_t{s.sets} * s.components * 4;
}

// One bit per vertex in whole 32-bit words, plus one further word. The division comes first and
// drops the remainder: 100 vertices give 3 * 4 + 4 = 16 bytes, and 64 give 2 * 4 + 4 = 12.
std::uint64_t MaskBytes(std::uint32_t vertexCount) { return std::uint64_t{vertexCount} / 32 * 4 + 4; }

// One stored vertex as an engine vertex: left-out fields 0, a left-out diffuse colour opaque white.
void ConvertVertex(const SurfaceFields& s, const std::uint8_t* in, EngineVertex& out) {
    std::memset(&out, 0, sizeof out);
    // Fields lie packed in the order read below. A left-out field takes no room, so `at` moves
    // only past the fields that are present, and the order of these blocks must not change.
    std::uint32_t at = 0;
    for (int i = 0; i < 3; ++i, at += 4) out.position[i] = F32(in, at);
    if (s.format & surface::kFormatBlend) {
        for (int i = 0; i < 3; ++i, at += 4) out.blendWeights[i] = F32(in, at);
        std::memcpy(out.boneIndices, in + at, 4);
        at += 4;
    }
    if (s.format & surface::kFormatNormal)
        for (int i = 0; i < 3; ++i, at += 4) out.normal[i] = F32(in, at);
    out.diffuse = 0xFFFFFFFFu;
    if (s.format & surface::kFormatDiffuse) {
        out.diffuse = U32(in, at);
        at += 4;
    }
    if (s.format & surface::kFormatSpecular) {
        out.specular = U32(in, at);
        at += 4;
    }
    // The step covers all stored components, but only the first two are kept; further ones are
    // passed over.
    for (std::uint32_t set = 0; set < s.sets; ++set, at += 4 * s.components) {
        float* uv = out.TexCoord(static_cast<int>(set));
        if (s.components > 0) uv[0] = F32(in, at);
        if (s.components > 1) uv[1] = F32(in, at + 4);
    }
}

// The counts and sizes of the surface's vertices and triangles agree, and its indices, bone bytes
// and extreme-vertex holders stay inside its vertices.
bool CheckSurfaceShape(const SurfaceFields& s, std::uint64_t vertexBytes) {
    // A surface with neither vertex bytes nor a vertex count skips these checks, since none of its
    // vertices will be read.
    if (vertexBytes != 0 || s.vertexCount != 0) {
        // The zero stride has to be refused before the divisions on the next line.
        if (s.sets > surface::kMaxSets || s.components > surface::kMaxComponents || s.stride == 0) return false;
        // The bytes must make exactly the stated number of vertices: 5200 bytes at a stride of 52
        // pass only with a count of 100.
        if (vertexBytes % s.stride != 0 || vertexBytes / s.stride != s.vertexCount) return false;
        // A stride may exceed the selected fields, and the conversion then ignores the surplus.
        // The full layout needs the exact engine size because it is copied without looking at the
        // stride.
        if (s.stride < VertexFieldBytes(s) || (FullLayout(s) && s.stride != render::kEngineVertexSize)) return false;
        if (s.vertexCount > geometry::kMaxSurfaceElements) return false;
        for (int i = 0; i < 3; ++i)
            if (s.lowHolders[i] >= s.vertexCount || s.highHolders[i] >= s.vertexCount) return false;
    }
    if (s.indexBytes != 0 || s.triangleCount != 0) {
        if (s.indexBytes % kTriangleBytes != 0 || s.indexBytes / kTriangleBytes != s.triangleCount) return false;
        if (s.triangleCount > geometry::kMaxSurfaceElements) return false;
    }
    // The mask count cannot exceed the vertices; a surface without vertices therefore needs a mask
    // word of 0.
    return s.maskWord <= s.vertexCount;
}

// Vertices, triangles, counts and the stored box into the surface.
bool FillSurfaceGeometry(SurfaceRecord& surface, const SurfaceFields& s, const std::uint8_t* vertices,
                         const std::uint8_t* indices) {
    // One element more than needed of each, so that an empty surface still asks for a non-zero
    // size.
    if (!geometry::ReserveSurfaceArrays(surface, s.vertexCount + 1, s.triangleCount + 1)) return false;
    if (FullLayout(s)) {
        std::memcpy(surface.vertices, vertices, std::size_t{s.vertexCount} * render::kEngineVertexSize);
    } else {
        for (std::uint32_t v = 0; v < s.vertexCount; ++v)
            ConvertVertex(s, vertices + std::size_t{v} * s.stride, surface.vertices[v]);
    }
    // Checked on the finished engine vertices, so one loop serves both the block copy and the
    // conversion.
    if (s.format & surface::kFormatBlend) {
        for (std::uint32_t v = 0; v < s.vertexCount; ++v)
            for (const std::uint8_t bone : surface.vertices[v].boneIndices)
                if (bone > surface::kMaxBoneSlot) return false;
    }
    // Every index is checked before the counts below are set. With no vertices any index is
    // refused, so triangles cannot come without vertices.
    for (std::uint32_t i = 0; i < 3 * s.triangleCount; ++i) {
        const std::uint16_t index = U16(indices, 2 * i);
        if (index >= s.vertexCount) return false;
        surface.indices[i] = index;
    }
    surface.vertexCount = s.vertexCount;
    surface.alphaVertexCount = s.alphaVertexCount;
    surface.triangleCount = s.triangleCount;
    std::copy(s.box, s.box + 6, surface.box);
    // The surface keeps the high holders first, the reverse of its box, which has the low corner
    // first.
    for (int i = 0; i < 3; ++i) {
        surface.holders[i] = s.highHolders[i];
        surface.holders[3 + i] = s.lowHolders[i];
    }
    surface.boundsValid = true;
    geometry::SyncSurfaceTriangleCount(surface);
    surface.vertexDataDirty = true;
    surface.indexDataDirty = true;
    surface.anyDirty = true;
    return true;
}

// Must run after the geometry is in place: switching the triangles to dynamic is followed by a
// second sync of the triangle count already set. Bits not tested here are ignored.
void ApplySurfaceFlags(SurfaceRecord& surface, std::uint32_t flags) {
    if (flags & surface::kDynamicVerts) geometry::SetSurfaceDynamicVertsState(surface, true);
    if (flags & surface::kDynamicTris) {
        geometry::SetSurfaceDynamicTrisState(surface, true);
        geometry::SyncSurfaceTriangleCount(surface);
    }
    if (flags & surface::kLocked) surface.flags |= geometry::kSurfDataLocked;
    if (flags & surface::kSoftwareBones) geometry::SetSoftwareBonesState(surface, true);
    if (flags & surface::kTangentsSplit) surface.flags |= geometry::kSurfTangentsSplit;
}

// The surface's bone mask and bone bindings, then its skinning choice from the device's blending.
bool BindSurfaceBones(ZmfReader& reader, SurfaceRecord& surface, const SurfaceFields& s, const std::uint8_t* mask,
                      const std::uint8_t* bones) {
    const geometry::BlendCapacity device = geometry::DeviceBlendCapacity();
    bool slotAboveIndex = false;
    for (std::uint32_t b = 0; b < s.boneCount; ++b) {
        const std::uint8_t* record = bones + std::size_t{b} * kBoneRecordBytes;
        // Slot 0 is refused, as is a reference outside the entity cells. The bones must already be
        // in those cells when the mesh is built.
        const std::uint32_t slot = record[kBoneSlot];
        const ZmfReference ref = ReadReference(record, kBoneEntity);
        if (slot < 1 || slot > surface::kMaxBoneSlot || !ref.IsSet() || ref.index >= reader.entityCells.size())
            return false;
        scene::BoneRecord* bone = scene::AsBone(reader.entityCells[ref.index]);
        if (bone == nullptr) return false;
        float offset[16];
        for (std::uint32_t i = 0; i < 16; ++i) offset[i] = F32(record, kBoneOffsetMatrix + 4 * i);
        geometry::BindSurfaceBone(surface, bone, slot, offset);
        // One slot beyond the device's highest index rules out hardware blending for the whole
        // surface: with a highest index of 30, a bone in slot 31 is enough.
        if (slot > device.highestIndex) {
            slotAboveIndex = true;
            surface.noHardwareBlending = true;
        }
    }
    // The device can blend this surface by itself, so no bits for processor skinning are needed.
    if (device.matrices > 1 && device.highestIndex > 0 && !slotAboveIndex) return true;
    std::uint32_t count = s.maskWord;
    const std::size_t words = geometry::SkinnedBitWords(s.vertexCount);
    // A device without blend matrices leaves every vertex to the processor, and the file's mask is
    // dropped for all ones. With 100 vertices and a mask word of 40, the count becomes 100; on a
    // device with one matrix it stays 40 and the file's bits are used.
    if (device.matrices == 0 && count < s.vertexCount) {
        count = s.vertexCount;
        mask = nullptr;
    } else if (count == 0) {
        return true;
    }
    // Allocated with calloc because the surface's array is released with std::free. The old array
    // is freed only once the new one is filled, so a failed allocation leaves it in place.
    auto* bits = static_cast<std::uint32_t*>(std::calloc(words, 4));
    if (bits == nullptr) return false;
    for (std::size_t w = 0; w < words; ++w)
        bits[w] = mask != nullptr ? U32(mask, 4 * static_cast<std::uint32_t>(w)) : ~0u;
    std::free(surface.skinnedVertexBits);
    surface.skinnedVertexBits = bits;
    surface.skinnedVertexCount = count;
    // Vertices skinned on the processor make the vertex buffer a dynamic one.
    geometry::SetSoftwareBonesState(surface, (surface.flags & geometry::kSurfSoftwareBones) != 0);
    return true;
}

// Everything of one surface; the surface is attached to the mesh before its bones are bound.
bool BuildSurface(ZmfReader& reader, geometry::MeshEntity& mesh, SurfaceRecord& surface, const SurfaceFields& s,
                  const std::uint8_t* block, const std::uint8_t* indices) {
    bool ok = true;
    // An unset reference means no brush and is accepted; a set one whose brush is not in its cell
    // refuses the surface. LoadZmfMesh has loaded the brushes beforehand.
    const geometry::BrushRecord* brush = ZmfBrushOf(reader, s.brush, ok);
    if (!ok) return false;
    // The block holds vertices, then the mask, then the bone records, and the vertices get what
    // the other two leave. With 5216 bytes, 100 vertices, a mask and no bones, the mask takes 16
    // and the vertices 5200. The comparison guards the unsigned subtraction against wrapping.
    std::uint64_t boneBytes = std::uint64_t{s.boneCount} * kBoneRecordBytes;
    if (s.maskWord != 0) boneBytes += MaskBytes(s.vertexCount);
    if (boneBytes > s.blockBytes) return false;
    const std::uint64_t vertexBytes = s.blockBytes - boneBytes;
    // The order matters: FillSurfaceGeometry reads by the stated counts and relies on
    // CheckSurfaceShape having matched them to the byte sizes.
    if (!CheckSurfaceShape(s, vertexBytes) || !FillSurfaceGeometry(surface, s, block, indices)) return false;
    ApplySurfaceFlags(surface, s.flags);
    if (brush != nullptr) geometry::PaintSurfaceWithBrush(surface, *brush);
    if (geometry::AttachSurfaceToMeshData(*mesh.meshData, surface) == 0) return false;
    // A model loaded without animation skips mask and bones, though their bytes still counted in
    // the split above.
    if (reader.animated && boneBytes != 0) {
        const std::uint8_t* mask = block + vertexBytes;
        const std::uint8_t* bones = mask + (s.maskWord != 0 ? MaskBytes(s.vertexCount) : 0);
        if (!BindSurfaceBones(reader, surface, s, s.maskWord != 0 ? mask : nullptr, bones)) return false;
    }
    // Without stored normals the conversion left them at 0, so they are worked out here.
    if ((s.format & surface::kFormatNormal) == 0) geometry::RecalculateSurfaceNormals(surface, true, 60.0f);
    return true;
}

// Builds the mesh of a mesh record into a new mesh entity; false on any refusal.
bool BuildZmfMesh(ZmfReader& reader, geometry::MeshEntity& mesh, const std::uint8_t* header) {
    // Expects the reader to stand at the first surface record, right behind the header. The
    // records, the vertex-and-bone block and the index block follow one another, and the sums are
    // 64-bit so that 32-bit sizes from the file cannot wrap.
    const std::uint64_t surfaceCount = U32(header, mesh::kSurfaceCount);
    const std::uint64_t blockBytes = U32(header, mesh::kVertexBlockBytes);
    const std::uint64_t indexBytes = U32(header, mesh::kIndexBlockBytes);
    const std::uint32_t surfaceSize = reader.meshes.partSize;
    const std::uint64_t records = reader.position;
    const std::uint64_t blockStart = records + surfaceCount * surfaceSize;
    const std::uint64_t indexStart = blockStart + blockBytes;
    if (indexStart + indexBytes > reader.endOfData) return false;
    // Turns a file position into a pointer into the memory copy, which begins at bufferStart
    // rather than at the start of the file.
    const auto at = [&reader](std::uint64_t position) { return reader.buffer.get() + (position - reader.bufferStart); };
    // Surfaces store no offsets: each share begins where the previous surface's ended, so both
    // cursors advance in record order.
    std::uint64_t blockAt = blockStart;
    std::uint64_t indexAt = indexStart;
    for (std::uint64_t i = 0; i < surfaceCount; ++i) {
        if (!ZmfSeek(reader, records + i * surfaceSize)) return false;
        const std::uint8_t* record = ZmfRead(reader, surfaceSize, kSurfaceMin);
        if (record == nullptr) return false;
        const SurfaceFields s = ReadSurfaceFields(record);
        // The surface's share of the two blocks lies inside them.
        if (blockAt + s.blockBytes > indexStart || indexAt + s.indexBytes > indexStart + indexBytes) return false;
        // A mesh with surfaces is refused while no window exists.
        if (!render::facade::DxWindowsExist()) return false;
        SurfaceRecord* surface = geometry::NewSurface();
        if (surface == nullptr) return false;
        // Deletes the failed surface, attached or not; the ones built before it stay with the
        // mesh, which the caller destroys.
        if (!BuildSurface(reader, mesh, *surface, s, at(blockAt), at(indexAt))) {
            geometry::DeleteSurfaceRecord(surface);
            return false;
        }
        blockAt += s.blockBytes;
        indexAt += s.indexBytes;
    }
    if (U32(header, mesh::kFlags) & mesh::kCustomBox) {
        geometry::MeshData& data = *mesh.meshData;
        data.flags |= geometry::kMeshCustomBounding;
        for (std::uint32_t i = 0; i < 3; ++i) {
            data.customBox[i] = F32(header, mesh::kBoxLow + 4 * i);
            data.customBox[3 + i] = F32(header, mesh::kBoxHigh + 4 * i);
        }
        geometry::MarkMeshDataBoundingDirty(data);
    }
    return true;
}

}  // namespace

// Goes over the surface records twice, first for their brushes and then to build. The mesh cell is
// filled only after everything succeeded, so a refusal leaves no half-built mesh in it.
bool LoadZmfMesh(ZmfReader& reader, const ZmfReference& reference) {
    if (!ZmfSeekRecord(reader, reader.meshes, reference)) return false;
    const std::uint8_t* header = ZmfRead(reader, reader.meshes.recordSize, kMeshHeaderMin);
    if (header == nullptr) return false;
    const std::uint64_t records = reader.position;
    const std::uint64_t surfaceCount = U32(header, mesh::kSurfaceCount);
    const std::uint32_t surfaceSize = reader.meshes.partSize;
    // Division is not needed here: the product of two 32-bit values fits in 64 bits.
    if (surfaceCount * surfaceSize > reader.endOfData - records) return false;
    // The brushes of every surface first.
    for (std::uint64_t i = 0; i < surfaceCount; ++i) {
        // Loading a brush moves the reader to other tables, so each record is sought anew.
        if (!ZmfSeek(reader, records + i * surfaceSize)) return false;
        const std::uint8_t* record = ZmfRead(reader, surfaceSize, kSurfaceMin);
        if (record == nullptr || !LoadZmfBrush(reader, ReadReference(record, surface::kBrush))) return false;
    }
    // Created only now, so a brush that fails leaves no mesh to destroy.
    geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
    if (mesh == nullptr) return false;
    // BuildZmfMesh takes the records' place from the reader's position, which the brushes have
    // moved. The header pointer is still good, as the reader keeps its buffer and padded blocks
    // until its deletion.
    ZmfSeek(reader, records);
    if (!BuildZmfMesh(reader, *mesh, header)) {
        geometry::DestroyMeshEnt(*mesh);
        return false;
    }
    reader.meshCells[reference.index] = mesh;
    return true;
}

}  // namespace orv::models::zmf
