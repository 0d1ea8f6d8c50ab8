/*
 * Converts between a scene mesh, whose faces number positions and normals separately, and the
 * vertex, index and attribute buffers of a D3DX mesh. BuildMesh cuts faces into triangles, lets
 * VertexTable turn pairs of position and normal into vertex numbers, and fills a new mesh from
 * that table. Adjacency and skin influences follow from the position behind a corner or vertex,
 * because one position may have become several vertices. ReadMesh goes the other way under
 * read-only locks and yields one three-cornered face per triangle. Both directions find the parts
 * of a vertex through LayoutOf, so they agree on where a part lies.
 */
#include "platform/d3dx9/model/x_mesh_build.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3dx9/model/model_functions.h"

namespace orv::platform::d3dx9::xfile {
namespace {

using d3d9::S_OK;

// Where the parts of a vertex lie, by its vertex format; -1 for a part it lacks.
struct VertexLayout {
    int normal = -1, diffuse = -1, texture = -1;
};

// Walks the parts in the fixed order of a flexible vertex format, adding up their sizes. Position,
// normal, diffuse and one texture set give normal 12, diffuse 24 and texture 28.
VertexLayout LayoutOf(DWORD fvf) {
    VertexLayout layout;
    // The mask leaves only the position bits, so the size returned is that of the position part
    // alone, 12 for D3DFVF_XYZ.
    int offset = static_cast<int>(D3DXGetFVFVertexSize(fvf & D3DFVF_POSITION_MASK));
    if (fvf & D3DFVF_NORMAL) layout.normal = offset, offset += 12;
    // Point size and specular get no entry in the layout but still take four bytes each, which
    // moves the parts behind them.
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) layout.diffuse = offset, offset += 4;
    if (fvf & D3DFVF_SPECULAR) offset += 4;
    // The first texture set, when it has two coordinates.
    if ((fvf & D3DFVF_TEXCOUNT_MASK) && ((fvf >> 16) & 3) == 0) layout.texture = offset;
    return layout;
}

// The vertices of a mesh being built: one per distinct pair of position and normal, numbered in order
// of first use. The pairs are found again through an open-addressing table of vertex numbers that
// is kept at most half full.
class VertexTable {
 public:
    // `expected`: about how many vertices there will be; the table grows past it as needed.
    explicit VertexTable(std::size_t expected) {
        // The size must stay a power of two, since mask_ and shift_ are derived from it. For 100
        // expected vertices it doubles from 16 up to 256, the first power not below 200.
        std::size_t size = 16;
        while (size < expected * 2) size *= 2;
        Resize(size);
        pairs_.reserve(expected);
    }

    // Returns the vertex number of the pair, adding the vertex if the pair is new. It probes from
    // the pair's hashed slot onwards, wrapping at the table's end, until it meets the pair or an
    // empty slot.
    DWORD Of(std::uint32_t position, std::uint32_t normal) {
        // Growing before the search guarantees an empty slot, without which the probe for a new
        // pair would never end. A table of 16 slots doubles once it holds 8 pairs.
        if (pairs_.size() * 2 >= slots_.size()) Resize(slots_.size() * 2);
        const std::uint64_t pair = std::uint64_t{position} << 32 | normal;
        for (std::size_t at = Slot(pair);; at = (at + 1) & mask_) {
            const DWORD vertex = slots_[at];
            if (vertex == kEmpty) {
                // The slot takes the index the pair is about to get in pairs_, so this line has to
                // come before the push.
                slots_[at] = static_cast<DWORD>(pairs_.size());
                pairs_.push_back(pair);
                return slots_[at];
            }
            if (pairs_[vertex] == pair) return vertex;
        }
    }
    std::size_t size() const { return pairs_.size(); }
    std::uint32_t Position(std::size_t vertex) const { return static_cast<std::uint32_t>(pairs_[vertex] >> 32); }
    // The cast drops the upper half, where the position is. Without normals the builder passes 0
    // here for every corner, so vertices then differ by position only.
    std::uint32_t Normal(std::size_t vertex) const { return static_cast<std::uint32_t>(pairs_[vertex]); }

 private:
    static constexpr DWORD kEmpty = 0xFFFFFFFFu;

    // Multiplicative hashing: the product wraps at 64 bits and its top bits choose the slot. With
    // 16 slots shift_ is 60, which leaves four bits, 0 to 15.
    std::size_t Slot(std::uint64_t pair) const { return (pair * 0x9E3779B97F4A7C15ull) >> shift_; }
    // Rebuilds the slots from pairs_ alone. Vertex numbers are indices into pairs_, so those
    // already handed out stay valid.
    void Resize(std::size_t size) {
        slots_.assign(size, kEmpty);
        mask_ = size - 1;
        shift_ = 64;
        // Ends with shift_ at 64 minus the base-2 logarithm of the size. The size has to be above
        // 1, because a shift by 64 bits is undefined.
        for (std::size_t s = size; s > 1; s /= 2) --shift_;
        for (std::size_t v = 0; v < pairs_.size(); ++v) {
            std::size_t at = Slot(pairs_[v]);
            while (slots_[at] != kEmpty) at = (at + 1) & mask_;
            slots_[at] = static_cast<DWORD>(v);
        }
    }

    // Vertex numbers by slot, kEmpty where unused. The pairs themselves are compared through
    // pairs_.
    std::vector<DWORD> slots_;
    std::vector<std::uint64_t> pairs_;  // per vertex: its position above its normal
    std::size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace

// On success the caller owns the references in `out.mesh` and `out.skin`. Corner, normal and
// influence numbers must lie within the source's arrays, and colours and texture coordinates, when
// present, must cover every position used, since they are indexed without a check.
HRESULT BuildMesh(const SceneMesh& source, DWORD options, d3d9::Device9* device, BuiltMesh& out, bool withAdjacency) {
    out = {};
    // Normals count only if there is one normal number per corner; otherwise the mesh is built as
    // if it had none.
    const bool hasNormals = !source.normals.empty() && source.normalCorners.size() == source.faces.corners.size();
    // Triangles as fans around each face's first corner.
    std::size_t triangleCount = 0;
    for (std::size_t f = 0; f < source.faces.size(); ++f) {
        const std::uint32_t count = source.faces.ends[f] - source.faces.Begin(f);
        // A face of n corners gives n - 2 triangles. Points and lines give none, and the test
        // keeps the unsigned subtraction from wrapping.
        triangleCount += count > 2 ? count - 2 : 0;
    }
    // Only an estimate: a position used with several normals becomes several vertices, so the
    // table may outgrow it.
    VertexTable vertices(std::min(source.positions.size(), source.faces.corners.size()));
    // `indices` and `positionOfCorner` run in parallel, three entries per triangle; `attributes`
    // has one per triangle.
    std::vector<DWORD> indices, attributes, positionOfCorner;
    indices.reserve(triangleCount * 3);
    attributes.reserve(triangleCount);
    if (withAdjacency) positionOfCorner.reserve(triangleCount * 3);
    const std::uint32_t* faceCorners = source.faces.corners.data();
    const std::uint32_t* normals = hasNormals ? source.normalCorners.data() : nullptr;
    auto vertex = [&](std::uint32_t corner) {
        const std::uint32_t position = faceCorners[corner];
        indices.push_back(vertices.Of(position, normals != nullptr ? normals[corner] : 0));
        if (withAdjacency) positionOfCorner.push_back(position);
    };
    for (std::size_t f = 0; f < source.faces.size(); ++f) {
        const std::uint32_t first = source.faces.Begin(f), end = source.faces.ends[f];
        const DWORD attribute = source.faceMaterials.empty() ? 0 : source.faceMaterials[f];
        // A face with corners 0 to 3 becomes triangles 0, 1, 2 and 0, 2, 3. The condition is
        // written as c + 1 < end so that faces with fewer than three corners add nothing.
        for (std::uint32_t c = first + 1; c + 1 < end; ++c) {
            vertex(first);
            vertex(c);
            vertex(c + 1);
            attributes.push_back(attribute);
        }
    }
    // Success with a null mesh means there was nothing to draw. Callers have to test `out.mesh` as
    // well as the result: the hierarchy builder skips such a mesh, the single mesh loader reports
    // a bad value.
    if (attributes.empty()) return S_OK;

    const DWORD fvf = D3DFVF_XYZ | (hasNormals ? D3DFVF_NORMAL : 0) | (source.colors.empty() ? 0 : D3DFVF_DIFFUSE) |
                      (source.textureCoords.empty() ? 0 : D3DFVF_TEX1);
    XMesh* created = nullptr;
    const HRESULT result = D3DXCreateMeshFVF(static_cast<DWORD>(attributes.size()), static_cast<DWORD>(vertices.size()),
                                             options, fvf, device, &created);
    if (d3d9::Failed(result)) return result;
    // VertexBytes, IndexBytes and Attributes are reached through the concrete class, so this cast
    // relies on D3DXCreateMeshFVF making a Mesh.
    auto* mesh = static_cast<Mesh*>(created);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    const VertexLayout layout = LayoutOf(fvf);
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        unsigned char* bytes = mesh->VertexBytes() + v * stride;
        const std::uint32_t position = vertices.Position(v);
        std::memcpy(bytes, &source.positions[position], 12);
        if (layout.normal >= 0) std::memcpy(bytes + layout.normal, &source.normals[vertices.Normal(v)], 12);
        // Colours and texture coordinates belong to positions, so vertices split by their normals
        // get the same ones.
        if (layout.diffuse >= 0) std::memcpy(bytes + layout.diffuse, &source.colors[position], 4);
        if (layout.texture >= 0) {
            const float uv[2] = {source.textureCoords[position].first, source.textureCoords[position].second};
            std::memcpy(bytes + layout.texture, uv, 8);
        }
    }
    // The index width must follow the same option bit that the mesh was created with.
    const bool wide = options & D3DXMESH_32BIT;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (wide) {
            std::memcpy(mesh->IndexBytes() + i * 4, &indices[i], 4);
        } else {
            const auto narrow = static_cast<std::uint16_t>(indices[i]);
            std::memcpy(mesh->IndexBytes() + i * 2, &narrow, 2);
        }
    }
    std::copy(attributes.begin(), attributes.end(), mesh->Attributes());

    // The new mesh is held by a plain pointer from here on, so a failed allocation has to release
    // it before returning.
    try {
        // Triangles that share an edge of two positions are neighbours across it. The sides are
        // sorted by edge (and within an edge by triangle), so each edge's sides lie together.
        const std::size_t triangles = withAdjacency ? attributes.size() : 0;
        // 0xFFFFFFFF marks a side without a neighbour. Without adjacency the list stays empty and
        // the steps up to the skin have nothing to do.
        out.adjacency.assign(triangles * 3, 0xFFFFFFFFu);
        std::vector<std::pair<std::uint64_t, std::size_t>> sides;  // edge, triangle * 3 + side
        sides.reserve(triangles * 3);
        for (std::size_t t = 0; t < triangles; ++t) {
            for (std::size_t side = 0; side < 3; ++side) {
                // Edges are compared by position, not by vertex, so triangles stay neighbours
                // across a crease where their normals differ. Putting the smaller number first
                // makes the edge 7 to 4 equal to 4 to 7, whichever way a triangle runs along it.
                const DWORD a = positionOfCorner[t * 3 + side], b = positionOfCorner[t * 3 + (side + 1) % 3];
                sides.emplace_back(std::uint64_t{std::min(a, b)} << 32 | std::max(a, b), t * 3 + side);
            }
        }
        std::sort(sides.begin(), sides.end());
        // Each side takes the edge's first triangle, or (for that triangle's own sides) the first
        // other one: one pass per edge, however many triangles share it.
        for (std::size_t begin = 0, end = 0; begin < sides.size(); begin = end) {
            end = begin + 1;
            while (end < sides.size() && sides[end].first == sides[begin].first) ++end;
            // After the sort this is the lowest-numbered triangle on the edge. The division undoes
            // triangle * 3 + side.
            const std::size_t first = sides[begin].second / 3;
            std::size_t other = first;
            for (std::size_t i = begin; i < end; ++i) {
                if (sides[i].second / 3 != first) {
                    other = sides[i].second / 3;
                    break;
                }
            }
            // Only one triangle has this edge, so its sides keep 0xFFFFFFFF.
            if (other == first) continue;
            for (std::size_t i = begin; i < end; ++i) {
                const std::size_t s = sides[i].second;
                // If triangles 2, 5 and 7 share an edge, 2 gets 5 as its neighbour, while 5 and 7
                // both get 2.
                out.adjacency[s] = static_cast<DWORD>(s / 3 == first ? other : first);
            }
        }
        if (!source.skin.empty()) {
            // Influences name positions, while the skin needs vertex numbers. A position that
            // became vertices 3 and 9 passes its weight to both; one that no triangle uses has no
            // vertices, and its influences drop out.
            std::vector<std::vector<DWORD>> verticesOfPosition(source.positions.size());
            for (std::size_t v = 0; v < vertices.size(); ++v)
                verticesOfPosition[vertices.Position(v)].push_back(static_cast<DWORD>(v));
            std::vector<Bone> bones;
            for (const SceneSkinWeights& weights : source.skin) {
                Bone bone;
                bone.name = weights.frame;
                bone.offset = weights.offset;
                for (std::size_t i = 0; i < weights.vertices.size(); ++i) {
                    for (DWORD v : verticesOfPosition[weights.vertices[i]]) {
                        bone.vertices.push_back(v);
                        bone.weights.push_back(weights.weights[i]);
                    }
                }
                bones.push_back(std::move(bone));
            }
            out.skin = new SkinInfo(std::move(bones));
        }
    } catch (const std::bad_alloc&) {
        // `out.skin` needs no release here, since creating it is the last step that can throw.
        mesh->Release();
        out = {};
        return d3d9::E_OUTOFMEMORY;
    }
    // Set only at the end, so a failed build leaves `out.mesh` null.
    out.mesh = mesh;
    return S_OK;
}

// Copies the mesh into `out` with one position per vertex and one face per triangle; vertices
// sharing a position are not merged again. A failure can leave `out` partly filled.
HRESULT ReadMesh(XMesh& mesh, const XMaterial* materials, DWORD materialCount, SceneMesh& out) {
    out = {};
    const DWORD fvf = mesh.GetFVF(), stride = mesh.GetNumBytesPerVertex();
    const DWORD vertices = mesh.GetNumVertices(), faces = mesh.GetNumFaces();
    const VertexLayout layout = LayoutOf(fvf);
    void* vertexData = nullptr;
    void* indexData = nullptr;
    DWORD* attributeData = nullptr;
    if (mesh.LockVertexBuffer(D3DLOCK_READONLY, &vertexData) != S_OK) return d3d9::E_FAIL;
    if (mesh.LockIndexBuffer(D3DLOCK_READONLY, &indexData) != S_OK) {
        // Each failure path undoes the locks taken so far, in reverse order.
        mesh.UnlockVertexBuffer();
        return d3d9::E_FAIL;
    }
    if (mesh.LockAttributeBuffer(D3DLOCK_READONLY, &attributeData) != S_OK) {
        mesh.UnlockIndexBuffer();
        mesh.UnlockVertexBuffer();
        return d3d9::E_FAIL;
    }
    const auto* bytes = static_cast<const unsigned char*>(vertexData);
    for (DWORD v = 0; v < vertices; ++v) {
        // Widening before the multiplication keeps the byte offset of a large vertex buffer from
        // wrapping at 32 bits.
        const unsigned char* vertex = bytes + std::size_t{v} * stride;
        XVector3 position;
        std::memcpy(&position, vertex, 12);
        out.positions.push_back(position);
        if (layout.normal >= 0) {
            XVector3 normal;
            std::memcpy(&normal, vertex + layout.normal, 12);
            out.normals.push_back(normal);
        }
        if (layout.diffuse >= 0) {
            std::uint32_t color;
            std::memcpy(&color, vertex + layout.diffuse, 4);
            out.colors.push_back(color);
        }
        if (layout.texture >= 0) {
            float uv[2];
            std::memcpy(uv, vertex + layout.texture, 8);
            out.textureCoords.emplace_back(uv[0], uv[1]);
        }
    }
    // Corners naming no vertex are taken as the last vertex, so the file stays readable.
    const bool wide = mesh.GetOptions() & D3DXMESH_32BIT;
    DWORD highest = 0;
    out.faces.corners.reserve(std::size_t{faces} * 3);
    out.faces.ends.reserve(faces);
    out.faceMaterials.reserve(faces);
    for (DWORD f = 0; f < faces; ++f) {
        for (int c = 0; c < 3; ++c) {
            DWORD index;
            if (wide) {
                std::memcpy(&index, static_cast<const unsigned char*>(indexData) + (std::size_t{f} * 3 + c) * 4, 4);
            } else {
                std::uint16_t narrow;
                std::memcpy(&narrow, static_cast<const unsigned char*>(indexData) + (std::size_t{f} * 3 + c) * 2, 2);
                index = narrow;
            }
            out.faces.corners.push_back(std::min(index, vertices - 1));
        }
        // `ends` holds the index one past a face's last corner, so triangles give 3, 6, 9 and so
        // on.
        out.faces.ends.push_back(static_cast<std::uint32_t>(out.faces.corners.size()));
        out.faceMaterials.push_back(attributeData[f]);
        // The highest number decides how many materials the list needs. With one material and
        // faces numbered 0 and 3, three default ones are added to make four.
        highest = std::max(highest, attributeData[f]);
    }
    mesh.UnlockAttributeBuffer();
    mesh.UnlockIndexBuffer();
    mesh.UnlockVertexBuffer();
    // Checked after the unlocks so that this return leaves no buffer locked. It also limits the
    // filling up below to 65536 materials.
    if (highest > 0xFFFF) return d3d9::D3DERR_INVALIDCALL;  // no file should carry that many materials
    // A vertex carries its own normal, so normals have the same numbers as vertices and the corner
    // list serves for both.
    if (!out.normals.empty()) out.normalCorners = out.faces.corners;
    for (DWORD i = 0; i < materialCount && materials; ++i) {
        const d3d9::Material9& m = materials[i].MatD3D;
        SceneMaterial material;
        const float diffuse[4] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a};
        std::copy(diffuse, diffuse + 4, material.diffuse);
        material.power = m.Power;
        // Only three components are kept; the loading side sets the alpha of specular and emissive
        // to 1.
        material.specular[0] = m.Specular.r, material.specular[1] = m.Specular.g, material.specular[2] = m.Specular.b;
        material.emissive[0] = m.Emissive.r, material.emissive[1] = m.Emissive.g, material.emissive[2] = m.Emissive.b;
        // An empty name counts as no texture, just like a null one.
        if (materials[i].pTextureFilename && materials[i].pTextureFilename[0])
            material.texture = materials[i].pTextureFilename;
        out.materials.push_back(material);
    }
    // Faces whose material number names no material keep it, with default materials added up to it,
    // so that every number in the file names a material.
    if (!out.materials.empty() || highest > 0)
        while (out.materials.size() <= highest) out.materials.emplace_back();
    // The list is still empty only if every face had number 0, so dropping the numbers loses
    // nothing: BuildMesh reads a missing list as 0 for all faces.
    if (out.materials.empty()) out.faceMaterials.clear();
    return S_OK;
}

}  // namespace orv::platform::d3dx9::xfile
