/*
 * Converts one library mesh into engine surfaces, grouped by material. Convert checks the vertex
 * format, locks the buffers and sorts the faces into one slot per material plus one for the rest.
 * A single SlotGatherer then takes the slots in turn, renumbers the vertices each one uses and
 * emits a surface whenever the split limit is reached or the slot ends. The conversion lists carry
 * results to the caller: surfaces that still need normals and, on request, the vertex maps for
 * skinning. The gatherer reads straight from the locked vertex buffer, so the locks must outlast
 * it.
 */
#include "models/x/x_mesh_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "base/path_helpers.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/surface_material.h"
#include "geometry/textures/texture_records.h"

namespace orv::models::x {
namespace {

using geometry::BrushRecord;
using geometry::EngineVertex;
using geometry::SurfaceRecord;
namespace dx = platform::d3dx9;

// The three buffers of a mesh locked read-only for the conversion, unlocked in reverse when it ends.
class MeshLocks {
 public:
    // Each lock is tried only if the one before it succeeded, so verticesLocked_ alone tells that
    // all three are held.
    explicit MeshLocks(XMesh& mesh) : mesh_(mesh) {
        attributesLocked_ = mesh.LockAttributeBuffer(dx::D3DLOCK_READONLY, &attributes) == d3d9::S_OK;
        indicesLocked_ = attributesLocked_ && mesh.LockIndexBuffer(dx::D3DLOCK_READONLY, &indices) == d3d9::S_OK;
        verticesLocked_ = indicesLocked_ && mesh.LockVertexBuffer(dx::D3DLOCK_READONLY, &vertices) == d3d9::S_OK;
    }
    // Each buffer has its own flag, so a chain that broke off halfway unlocks just what it had
    // locked.
    ~MeshLocks() {
        if (attributesLocked_) mesh_.UnlockAttributeBuffer();
        if (indicesLocked_) mesh_.UnlockIndexBuffer();
        if (verticesLocked_) mesh_.UnlockVertexBuffer();
    }
    MeshLocks(const MeshLocks&) = delete;
    MeshLocks& operator=(const MeshLocks&) = delete;
    bool Held() const { return verticesLocked_ && attributes != nullptr && indices != nullptr && vertices != nullptr; }

    DWORD* attributes = nullptr;
    void* indices = nullptr;
    void* vertices = nullptr;

 private:
    XMesh& mesh_;
    bool attributesLocked_ = false, indicesLocked_ = false, verticesLocked_ = false;
};

// Where the parts of a source vertex lie: position, then normal, diffuse, specular and the
// texture sets as the format names them.
struct SourceLayout {
    // Offsets are in bytes from the start of a vertex, and -1 marks a part that the format lacks.
    DWORD format = 0;
    DWORD stride = 0;
    int normal = -1, diffuse = -1, specular = -1, textures = 0;
    int textureSets = 0;
};

// A format with a normal and one texture set puts the normal at 12 and the textures at 24, and
// VertexBytes then asks for 24 + 8 = 32 bytes.
SourceLayout LayoutOf(DWORD format, DWORD stride) {
    SourceLayout layout;
    layout.format = format;
    layout.stride = stride;
    // The position is three floats at offset 0, so the optional parts start at 12. They must be
    // tested in this order, because each offset depends on the parts before it.
    int at = 12;
    if (format & dx::D3DFVF_NORMAL) layout.normal = at, at += 12;
    if (format & dx::D3DFVF_DIFFUSE) layout.diffuse = at, at += 4;
    if (format & dx::D3DFVF_SPECULAR) layout.specular = at, at += 4;
    layout.textures = at;
    layout.textureSets = static_cast<int>((format & dx::D3DFVF_TEXCOUNT_MASK) >> dx::D3DFVF_TEXCOUNT_SHIFT);
    return layout;
}

// The bytes a vertex of the format needs; a stride below it would read past the buffer.
DWORD VertexBytes(const SourceLayout& layout) { return static_cast<DWORD>(layout.textures + 8 * layout.textureSets); }

// Parts the source lacks get defaults: zero for normal, specular and texture coordinates, opaque
// white for diffuse.
void FillEngineVertex(const SourceLayout& layout, const unsigned char* source, EngineVertex& out) {
    std::memset(&out, 0, sizeof out);
    std::memcpy(out.position, source, 12);
    if (layout.normal >= 0) std::memcpy(out.normal, source + layout.normal, 12);
    out.diffuse = 0xFFFFFFFFu;
    if (layout.diffuse >= 0) std::memcpy(&out.diffuse, source + layout.diffuse, 4);
    if (layout.specular >= 0) std::memcpy(&out.specular, source + layout.specular, 4);
    // Texture sets past the eighth are dropped; each set is a pair of floats, 8 bytes.
    const int sets = std::min(layout.textureSets, 8);
    for (int k = 0; k < sets; ++k) std::memcpy(out.TexCoord(k), source + layout.textures + 8 * k, 8);
}

geometry::BrushColour Colour(const d3d9::ColorValue9& c) {
    return {QuantiseMaterialChannel(c.r), QuantiseMaterialChannel(c.g), QuantiseMaterialChannel(c.b),
            QuantiseMaterialChannel(c.a)};
}

// The brush of material slot i: the material's colours, power and texture, and the vertex colour
// flags of the format. The texture is looked up as named, then by its file name in the current
// folder (the model's).
void PaintFromMaterial(BrushRecord& brush, const XMaterial& material, DWORD format) {
    const d3d9::Material9& m = material.MatD3D;
    brush.properties.colour = Colour(m.Diffuse);
    brush.properties.ambient = Colour(m.Ambient);
    brush.properties.specular = Colour(m.Specular);
    brush.properties.emissive = Colour(m.Emissive);
    brush.properties.specularPower = m.Power;
    std::uint32_t& flags = brush.properties.flags;
    // Each flag is set or cleared on its own bit, so the other flags of the brush survive.
    flags = (format & dx::D3DFVF_DIFFUSE) ? flags | geometry::kBrushUseVertexColour
                                          : flags & ~geometry::kBrushUseVertexColour;
    flags = (format & dx::D3DFVF_SPECULAR) ? flags | geometry::kBrushUseVertexSpecular
                                           : flags & ~geometry::kBrushUseVertexSpecular;
    // Colours and flags are already in place, so a material without a texture still gives a usable
    // brush.
    if (material.pTextureFilename == nullptr) return;
    geometry::TextureHandle* texture = geometry::LoadTextureHandle(material.pTextureFilename, 0);
    if (texture == nullptr) {
        const std::string name = GetPathFileName(material.pTextureFilename);
        if (!name.empty()) texture = geometry::LoadTextureHandle(name.c_str(), 0);
    }
    if (texture == nullptr) return;
    geometry::SetBrushLayerTexture(brush, texture, 0);
    // The loaded handle is given back once the brush layer has been set.
    geometry::ReleaseTextureHandle(texture);
}

// The gathering of one material slot into surfaces.
class SlotGatherer {
 public:
    // Layout, vertex data, entity and lists are held by reference or pointer and must outlive the
    // gatherer.
    SlotGatherer(geometry::MeshEntity& entity, const SourceLayout& layout, const unsigned char* vertices,
                 DWORD vertexCount, bool keepSkinMaps, XConversionLists& lists)
        : entity_(entity),
          layout_(layout),
          source_(vertices),
          meshVertices_(vertexCount),
          keepSkinMaps_(keepSkinMaps),
          lists_(lists) {}

    // The faces of the slot (three mesh vertex numbers each) as surfaces painted with `brush`.
    bool Gather(const std::vector<std::uint32_t>& corners, const BrushRecord& brush) {
        // Mesh vertices are renumbered in order of first use: corners 7, 2, 9 and 9, 2, 5 give
        // origins 7, 2, 9, 5 and indices 0, 1, 2 and 2, 1, 3. The table spans the whole mesh, so
        // each lookup is a plain index.
        remap_.assign(meshVertices_, 0);
        origins_.clear();
        indices_.clear();
        for (std::size_t f = 0; f + 2 < corners.size(); f += 3) {
            // Tested between faces only, so no triangle is divided between two surfaces. A surface
            // can therefore pass the limit by two vertices or indices, and the limit must leave
            // room for that in 16-bit indices.
            if (indices_.size() >= kSurfaceSplitCount || origins_.size() >= kSurfaceSplitCount) {
                if (!Emit(brush)) return false;
            }
            for (std::size_t c = 0; c < 3; ++c) {
                // A corner naming no vertex takes the last one.
                const std::uint32_t v = std::min<std::uint32_t>(corners[f + c], meshVertices_ - 1);
                std::uint32_t& cell = remap_[v];
                // Zero means not yet used in this surface, which is why the stored number is one
                // higher than the vertex index.
                if (cell == 0) {
                    origins_.push_back(v);
                    cell = static_cast<std::uint32_t>(origins_.size());
                }
                indices_.push_back(static_cast<std::uint16_t>(cell - 1));
            }
        }
        // Emits what remains since the last split.
        return Emit(brush);
    }

 private:
    // The gathered vertices and triangles as a surface attached to the entity's mesh data.
    bool Emit(const BrushRecord& brush) {
        // Nothing gathered is a success and makes no empty surface.
        if (indices_.empty() && origins_.empty()) return true;
        const auto vertexCount = static_cast<std::uint32_t>(origins_.size());
        const auto triangleCount = static_cast<std::uint32_t>(indices_.size() / 3);
        SurfaceRecord* surface = geometry::NewSurface();
        if (surface == nullptr) return false;
        if (!geometry::ReserveSurfaceArrays(*surface, vertexCount + 1, triangleCount + 1)) {
            // Until it is attached the surface belongs to this function, so each failing path has
            // to delete it.
            geometry::DeleteSurfaceRecord(surface);
            return false;
        }
        std::int32_t translucent = 0;
        for (std::uint32_t j = 0; j < vertexCount; ++j) {
            FillEngineVertex(layout_, source_ + std::size_t{origins_[j]} * layout_.stride, surface->vertices[j]);
            // The top byte of the colour is alpha. Without a diffuse part every vertex is
            // 0xFFFFFFFF and none counts as translucent.
            if ((surface->vertices[j].diffuse >> 24) < 255) ++translucent;
        }
        std::copy(indices_.begin(), indices_.end(), surface->indices);
        surface->vertexCount = vertexCount;
        surface->triangleCount = triangleCount;
        surface->alphaVertexCount = translucent;
        geometry::PaintSurfaceWithBrush(*surface, brush);
        // Attaching comes after the arrays, counts and brush are filled in, so the mesh data does
        // not receive a half-built surface.
        if (entity_.meshData == nullptr || geometry::AttachSurfaceToMeshData(*entity_.meshData, *surface) == 0) {
            geometry::DeleteSurfaceRecord(surface);
            return false;
        }
        geometry::ClassifySurfaceRender(*surface);
        geometry::SyncSurfaceTriangleCount(*surface);
        geometry::MarkSurfaceBoundsStale(*surface);
        surface->vertexDataDirty = surface->indexDataDirty = surface->anyDirty = true;
        // The source has no normals and the vertices hold zeros; the caller finds the surface in
        // this list and can compute them.
        if (layout_.normal < 0) lists_.pendingNormalSurfaces.push_back(surface);
        // The map must be recorded before the table is cleared below. Its entries keep the
        // plus-one form, with 0 for mesh vertices this surface does not use.
        if (keepSkinMaps_) lists_.skinSurfaceMaps.push_back({surface, remap_});
        // The next surface of the slot shares vertices in the same way from an empty table.
        std::fill(remap_.begin(), remap_.end(), 0u);
        origins_.clear();
        indices_.clear();
        return true;
    }

    geometry::MeshEntity& entity_;
    const SourceLayout& layout_;
    const unsigned char* source_;
    std::uint32_t meshVertices_;
    bool keepSkinMaps_;
    XConversionLists& lists_;
    std::vector<std::uint32_t> remap_;    // per mesh vertex: 0, or the surface vertex plus 1
    std::vector<std::uint32_t> origins_;  // per surface vertex: its mesh vertex
    // Three per triangle, counted within the current surface and not the mesh.
    std::vector<std::uint16_t> indices_;
};

// On failure the surfaces emitted so far stay attached to the entity.
bool Convert(geometry::MeshEntity& entity, XMesh& mesh, const XMaterial* materials, DWORD materialCount,
             bool keepSkinMaps, XConversionLists& lists) {
    const DWORD format = mesh.GetFVF();
    // A single format bit outside the accepted ones refuses the mesh, since LayoutOf would not
    // account for it in the offsets.
    if ((format & ~kAcceptedVertexFormatBits) != 0) return false;
    const DWORD stride = mesh.GetNumBytesPerVertex();
    const SourceLayout layout = LayoutOf(format, stride);
    if (stride == 0 || stride < VertexBytes(layout)) return false;
    const DWORD vertexCount = mesh.GetNumVertices();
    const DWORD faceCount = mesh.GetNumFaces();
    // Without a material array the count must not be used; every face then falls into slot 0,
    // which is painted with a fresh brush.
    if (materials == nullptr) materialCount = 0;
    // An empty mesh is a success without surfaces. The test also keeps the gatherer's
    // `meshVertices_ - 1` from wrapping round.
    if (faceCount == 0 || vertexCount == 0) return true;

    MeshLocks locks(mesh);
    if (!locks.Held()) return false;
    // The faces of each slot: slot i for material i, the last slot for every number past them.
    std::vector<std::vector<std::uint32_t>> slots(std::size_t{materialCount} + 1);
    const bool wide = (mesh.GetOptions() & platform::d3dx9::D3DXMESH_32BIT) != 0;
    // Both pointers view the same locked buffer, and only the one that fits the mesh's index size
    // is read.
    const auto* narrow = static_cast<const std::uint16_t*>(locks.indices);
    const auto* full = static_cast<const std::uint32_t*>(locks.indices);
    for (DWORD f = 0; f < faceCount; ++f) {
        // With 3 materials, attribute 1 goes to slot 1 and attribute 7 to slot 3, the last one.
        const DWORD slot = std::min(locks.attributes[f], materialCount);
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t at = std::size_t{f} * 3 + c;
            slots[slot].push_back(wide ? full[at] : narrow[at]);
        }
    }
    SlotGatherer gatherer(entity, layout, static_cast<const unsigned char*>(locks.vertices), vertexCount, keepSkinMaps,
                          lists);
    for (DWORD s = 0; s <= materialCount; ++s) {
        if (slots[s].empty()) continue;
        // A slot's brush (and its texture) is made only once the slot has faces.
        auto brush = std::make_unique<BrushRecord>();
        // The last slot has no material, so its brush keeps the values it was created with.
        if (s < materialCount) PaintFromMaterial(*brush, materials[s], format);
        if (!gatherer.Gather(slots[s], *brush)) return false;
        // Swapping with an empty vector frees the memory at once, where clear() would keep the
        // capacity until the end.
        std::vector<std::uint32_t>().swap(slots[s]);
    }
    return true;
}

}  // namespace

// The product is cut, not rounded: 0.5 gives 127.5 and so byte 127, while 2.0 is clamped and gives
// 255. NaN needs its own case because clamp would let it through to the integer cast.
float QuantiseMaterialChannel(float channel) {
    const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
    return geometry::ChannelFromByte(static_cast<std::int32_t>(clamped * 255.0f));
}

// A null mesh has nothing to convert and counts as success. Running out of memory becomes false
// here, after unwinding has already unlocked the buffers.
bool ConvertXMesh(geometry::MeshEntity& entity, XMesh* mesh, const XMaterial* materials, DWORD materialCount,
                  bool keepSkinMaps, XConversionLists& lists) {
    if (mesh == nullptr) return true;
    try {
        return Convert(entity, *mesh, materials, materialCount, keepSkinMaps, lists);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace orv::models::x
