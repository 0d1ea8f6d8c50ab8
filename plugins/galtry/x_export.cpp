/*
 * Builds a D3DX frame tree, meshes and key-framed animation sets from an entity tree, then has the
 * model library save them. The steps run in the order BuildFrames, BuildAnimation, Save: the frame
 * walk counts the frames and the largest number of tracks, and the animation step sizes its
 * controller and sets by those counts. Entities are read through the command calls, and their
 * names tie each animation to its frame. Objects are attached to the exporter or its tree before
 * they are filled, so the destructor can release a half-built export after any failure.
 */
#include "plugins/galtry/x_export.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "plugins/galtry/path_tail.h"
#include "plugins/galtry/x_rotation.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::galtry {
namespace {

using d3dx::DWORD;

inline constexpr std::int32_t kMeshKind = 2;
inline constexpr DWORD kMeshOptions = 0x111;  // system-memory buffers, 32-bit indices
inline constexpr DWORD kExportFvf = 0x112;    // position, normal, one texture-coordinate pair
// Key times are frame numbers divided by the entity's speed, so 60 of them make one second.
inline constexpr double kTicksPerSecond = 60.0;
inline constexpr float kByteToUnit = 0.003921569f;  // 1/255

// The exported vertex: position, normal and the first texture-coordinate pair of the runtime's.
struct ExportVertex {
    float position[3];
    float normal[3];
    float u, v;
};
// Three, three and two floats make 32 bytes. The locked vertex buffer is written as an array of
// this struct, so its size and field order must agree with kExportFvf.
static_assert(sizeof(ExportVertex) == 32);

struct EngineTriangle {
    std::uint16_t index[3];
};
// CopySurfaceTrianglesToPtr writes straight into an array of these, so there must be no padding
// between triangles.
static_assert(sizeof(EngineTriangle) == 6);

// A heap copy of a text, null when memory runs out.
char* CopyText(const std::string& text) {
    auto* copy = new (std::nothrow) char[text.size() + 1];
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

d3dx::XFrame* NewFrame() { return new (std::nothrow) d3dx::XFrame{}; }

void ReleaseContainer(d3dx::XMeshContainer* base) {
    // The downcast holds because BuildXFrame makes every container in the tree as an
    // ExportMeshContainer.
    auto* container = static_cast<ExportMeshContainer*>(base);
    if (container == nullptr) return;
    if (container->MeshData.pMesh != nullptr) container->MeshData.pMesh->Release();
    if (container->pMaterials != nullptr) {
        // surfaceCount is set only once the material array exists, and the array starts zeroed, so
        // surfaces that were never reached delete a null name.
        for (DWORD i = 0; i < container->surfaceCount; ++i) delete[] container->pMaterials[i].pTextureFilename;
        delete[] container->pMaterials;
    }
    delete[] container->Name;
    delete container;
}

// Releases a frame with its siblings and children, without recursion (a tree may be deep).
void ReleaseFrameTree(d3dx::XFrame* root) {
    std::vector<d3dx::XFrame*> pending;
    if (root != nullptr) pending.push_back(root);
    while (!pending.empty()) {
        d3dx::XFrame* frame = pending.back();
        pending.pop_back();
        // Both links are read before the frame is deleted. Each frame hangs from exactly one link,
        // so none is released twice.
        if (frame->pFrameSibling != nullptr) pending.push_back(frame->pFrameSibling);
        if (frame->pFrameFirstChild != nullptr) pending.push_back(frame->pFrameFirstChild);
        delete[] frame->Name;
        ReleaseContainer(frame->pMeshContainer);
        delete frame;
    }
}

// The lowest byte becomes the first component: 0x4080FF gives about 1.0, 0.502 and 0.251, and an
// alpha of 255 gives about 1.0.
platform::d3d9::ColorValue9 ColourOf(std::int32_t rgb, std::int32_t alpha) {
    const auto bits = static_cast<std::uint32_t>(rgb);
    return {static_cast<float>(bits & 0xFF) * kByteToUnit, static_cast<float>((bits >> 8) & 0xFF) * kByteToUnit,
            static_cast<float>((bits >> 16) & 0xFF) * kByteToUnit, static_cast<float>(alpha) * kByteToUnit};
}

// The children of an entity in order.
std::vector<std::uintptr_t> ChildrenOf(const ExporterCalls& calls, std::uintptr_t entity) {
    std::vector<std::uintptr_t> children;
    // The list ends at the first index for which GetEntChild gives 0, so no child count is needed.
    for (std::int32_t i = 0;; ++i) {
        const std::uintptr_t child = calls.Cells().GetEntChild(entity, i);
        if (child == 0) break;
        children.push_back(child);
    }
    return children;
}

// The key of a pose: scale, the quaternion of the rotation's orthonormal rows, and the position.
struct PoseKey {
    d3dx::XKeyVector3 scale;
    d3dx::XKeyQuaternion rotation;
    d3dx::XKeyVector3 translation;
};

PoseKey MakePoseKey(const ExporterCalls& calls, float time, const float position[3], float rotation[3],
                    const float scale[3]) {
    Matrix9 m{};
    calls.Cells().MatrixRotationXYZEx(&m.m[0][0], rotation);
    // The quaternion is taken from this matrix, so its rows must be orthonormal first; scale
    // travels in its own key.
    OrthonormalizeRotation(m);
    PoseKey key{};
    key.scale = {time, {scale[0], scale[1], scale[2]}};
    // The routine gives the quaternion a .x file stores, the conjugate of D3DX's for the same
    // matrix; the model library keeps D3DX's in its animation sets and conjugates as it writes.
    const XQuaternion stored = XQuaternionFromMatrix(m);
    key.rotation = {time, {-stored.x, -stored.y, -stored.z, stored.w}};
    key.translation = {time, {position[0], position[1], position[2]}};
    return key;
}

}  // namespace

std::uint32_t& DefaultFrameCounter() {
    // Lives as long as the library, so numbering goes on from one save to the next: after
    // _default0 and _default1 the next unnamed entity gets _default2.
    static std::uint32_t counter = 0;
    return counter;
}

XExporter::~XExporter() {
    // Entries are null where BuildAnimation stopped before making them all. Releasing here gives
    // up the exporter's own references.
    for (d3dx::XKeyframedAnimationSet* set : info_.sets)
        if (set != nullptr) set->Release();
    if (info_.controller != nullptr) info_.controller->Release();
    ReleaseFrameTree(root_);
}

bool XExporter::BuildFrames(std::uintptr_t entity) {
    root_ = NewFrame();
    if (root_ == nullptr) return false;
    // Depth first, each entity before its children, without recursion: a frame is linked into the
    // tree before it is filled, so whatever was made is released with the tree.
    std::vector<std::pair<std::uintptr_t, d3dx::XFrame*>> pending{{entity, root_}};
    while (!pending.empty()) {
        const auto [current, frame] = pending.back();
        pending.pop_back();
        if (!BuildXFrame(current, *frame)) return false;
        const std::vector<std::uintptr_t> children = ChildrenOf(calls_, current);
        std::vector<d3dx::XFrame*> frames;
        // Points at the place where the next frame belongs: the parent's first-child link at
        // first, then the sibling link of the frame just made. Children are thus chained in entity
        // order.
        d3dx::XFrame** link = &frame->pFrameFirstChild;
        for (std::size_t i = 0; i < children.size(); ++i) {
            *link = NewFrame();
            if (*link == nullptr) return false;
            frames.push_back(*link);
            link = &(*link)->pFrameSibling;
        }
        // Pushed last to first, so that the first child is popped next and its whole subtree is
        // handled before its sibling.
        for (std::size_t i = children.size(); i-- > 0;) pending.emplace_back(children[i], frames[i]);
    }
    return true;
}

bool XExporter::BuildXFrame(std::uintptr_t entity, d3dx::XFrame& frame) {
    // A name of nothing but blanks counts as missing. The replacement is written to the entity
    // itself, because BuildXAnimationSet reads the name again and must find the one the frame
    // carries.
    if (calls_.Trim(calls_.GetEntName(entity)).empty()) {
        const std::string name = "_default" + std::to_string(DefaultFrameCounter());
        calls_.Cells().SetEntName(entity, name.c_str(), 0);
        ++DefaultFrameCounter();
    }
    frame.Name = CopyText(calls_.GetEntName(entity));
    if (frame.Name == nullptr) return false;
    // A mesh without surfaces or triangles still gets a frame, but no container.
    if (calls_.Cells().GetEntKind(entity) == kMeshKind && calls_.Cells().GetMeshSurfaceCount(entity) != 0 &&
        calls_.Cells().GetMeshTriangleCount(entity) != 0) {
        auto* container = new (std::nothrow) ExportMeshContainer{};
        if (container == nullptr) return false;
        // Attached before it is filled, so a failure in BuildXMeshContainer leaves it to be
        // released with the tree.
        frame.pMeshContainer = container;
        if (!BuildXMeshContainer(*container, entity, frame.Name)) return false;
    }
    calls_.Cells().GetEntMatrix(entity, &frame.TransformationMatrix.m[0][0], 0);
    // Keeps the largest track count of the tree: entities with 0, 2 and 1 tracks lead to two
    // animation sets. A negative count is taken as 0.
    info_.setCount = std::max(info_.setCount, static_cast<DWORD>(std::max(calls_.Cells().GetEntTrackCount(entity), 0)));
    ++info_.frameCount;
    return true;
}

bool XExporter::BuildXMeshContainer(ExportMeshContainer& container, std::uintptr_t entity, const char* name) {
    const std::int32_t surfaces = calls_.Cells().GetMeshSurfaceCount(entity);
    const std::int32_t triangles = calls_.Cells().GetMeshTriangleCount(entity);
    const std::int32_t vertices = calls_.Cells().GetMeshVertexCount(entity);
    if (surfaces <= 0 || triangles <= 0 || vertices <= 0) return false;
    container.Name = CopyText(name);
    container.pMaterials = new (std::nothrow) d3dx::XMaterial[static_cast<std::size_t>(surfaces)]{};
    if (container.Name == nullptr || container.pMaterials == nullptr) return false;
    // Set only after both allocations succeeded, since ReleaseContainer uses surfaceCount to walk
    // pMaterials.
    container.NumMaterials = container.surfaceCount = static_cast<DWORD>(surfaces);

    d3dx::XMesh* mesh = nullptr;
    const auto* device = reinterpret_cast<platform::d3d9::Device9*>(calls_.Cells().GetDirect3D9DeviceHandle());
    if (x_.createMeshFvf(static_cast<DWORD>(triangles), static_cast<DWORD>(vertices), kMeshOptions, kExportFvf,
                         const_cast<platform::d3d9::Device9*>(device), &mesh) < 0 ||
        mesh == nullptr)
        return false;
    container.MeshData.Type = d3dx::D3DXMESHTYPE_MESH;
    // The container owns the mesh from here on, so a failed fill needs no release of its own.
    container.MeshData.pMesh = mesh;
    return FillMeshBuffers(entity, *mesh, container);
}

bool XExporter::FillMeshBuffers(std::uintptr_t entity, d3dx::XMesh& mesh, ExportMeshContainer& container) {
    DWORD* attributes = nullptr;
    void* vertexBytes = nullptr;
    void* indexBytes = nullptr;
    // Each buffer is locked only if the one before it was. The three flags record what was locked,
    // so the end of the method unlocks exactly that.
    bool attributesLocked = mesh.LockAttributeBuffer(d3dx::D3DLOCK_DISCARD, &attributes) >= 0;
    bool verticesLocked = attributesLocked && mesh.LockVertexBuffer(d3dx::D3DLOCK_DISCARD, &vertexBytes) >= 0;
    bool indicesLocked = verticesLocked && mesh.LockIndexBuffer(d3dx::D3DLOCK_DISCARD, &indexBytes) >= 0;
    bool ok = indicesLocked;

    const DWORD faceRoom = mesh.GetNumFaces();
    const DWORD vertexRoom = mesh.GetNumVertices();
    DWORD faceAt = 0;
    DWORD vertexBase = 0;
    auto* out = static_cast<ExportVertex*>(vertexBytes);
    // The indices are 32 bits wide, as kMeshOptions asks, because adding vertexBase can take a
    // surface's 16-bit index past 65535.
    auto* indices = static_cast<std::uint32_t*>(indexBytes);
    for (std::int32_t i = 0; ok; ++i) {
        const std::uintptr_t surface = calls_.Cells().GetMeshSurface(entity, i);
        if (surface == 0) break;
        if (static_cast<DWORD>(i) >= container.surfaceCount) {
            ok = false;  // more surfaces than the mesh said it has: the materials have no room
            break;
        }
        d3dx::XMaterial& material = container.pMaterials[i];
        const std::uintptr_t texture = calls_.Cells().GetSurfaceTexture(surface, 0);
        if (texture != 0) {
            const std::string file = calls_.GetTextureFileName(texture);
            if (!file.empty()) {
                material.pTextureFilename = CopyText(GetPathTail(file));
                // Only noted here; the loop is left further down, after KillTexture has been
                // called for this texture.
                if (material.pTextureFilename == nullptr) ok = false;
            }
            calls_.Cells().KillTexture(texture);
        }
        material.MatD3D.Diffuse =
            ColourOf(calls_.Cells().GetSurfaceColor(surface), calls_.Cells().GetSurfaceColorAlpha(surface));
        material.MatD3D.Ambient =
            ColourOf(calls_.Cells().GetSurfaceAmbient(surface), calls_.Cells().GetSurfaceAmbientAlpha(surface));
        material.MatD3D.Specular =
            ColourOf(calls_.Cells().GetSurfaceSpecular(surface), calls_.Cells().GetSurfaceSpecularAlpha(surface));
        material.MatD3D.Emissive =
            ColourOf(calls_.Cells().GetSurfaceEmissive(surface), calls_.Cells().GetSurfaceEmissiveAlpha(surface));
        material.MatD3D.Power = calls_.Cells().GetSurfaceSpecularPower(surface);
        if (!ok) break;

        const std::int32_t sv = calls_.Cells().GetSurfaceVertexCount(surface);
        const std::int32_t st = calls_.Cells().GetSurfaceTriangleCount(surface);
        // Any triangles of such a surface are skipped too. Materials are found by surface number,
        // so the later ones keep their places.
        if (sv <= 0) continue;  // no geometry, the material stays
        // The surface's geometry must fit what is left of the mesh; a surface that cannot be
        // written whole fails the save rather than leaving unwritten bytes in the file.
        const auto svCount = static_cast<DWORD>(sv);
        const auto stCount = static_cast<DWORD>(std::max(st, 0));
        // vertexBase and faceAt never pass their limits, so the subtractions cannot wrap as a sum
        // could. With room for 100 vertices and 60 written, a surface of 41 is refused.
        if (svCount > vertexRoom - vertexBase || stCount > faceRoom - faceAt) {
            ok = false;
            break;
        }
        std::vector<render::EngineVertex> engineVertices;
        std::vector<EngineTriangle> triangles;
        try {
            engineVertices.resize(svCount);
            triangles.resize(stCount);
        } catch (const std::bad_alloc&) {
            ok = false;
            break;
        }
        calls_.Cells().CopySurfaceVerticesToPtr(surface, engineVertices.data(), 0, sv);
        if (stCount > 0) calls_.Cells().CopySurfaceTrianglesToPtr(surface, triangles.data(), 0, st);
        // Triangles go before vertices because vertexBase must still be this surface's first
        // vertex: with 24 vertices already written, index 3 becomes 27. The loop below then
        // advances it.
        for (const EngineTriangle& triangle : triangles) {
            // The attribute of a face is its surface's number, which is also the index of its
            // material.
            attributes[faceAt] = static_cast<DWORD>(i);
            for (int c = 0; c < 3; ++c) indices[faceAt * 3 + c] = triangle.index[c] + vertexBase;
            ++faceAt;
        }
        for (const render::EngineVertex& vertex : engineVertices) {
            ExportVertex& to = out[vertexBase++];
            std::memcpy(to.position, vertex.position, sizeof to.position);
            std::memcpy(to.normal, vertex.normal, sizeof to.normal);
            to.u = vertex.texCoords[0];
            to.v = vertex.texCoords[1];
        }
    }
    // Reached on success and failure alike; the buffers are unlocked in the reverse of the order
    // they were locked.
    if (indicesLocked) mesh.UnlockIndexBuffer();
    if (verticesLocked) mesh.UnlockVertexBuffer();
    if (attributesLocked) mesh.UnlockAttributeBuffer();
    return ok;
}

bool XExporter::BuildAnimation(std::uintptr_t entity) {
    // Relies on the counts gathered by BuildFrames, which must have finished first.
    const DWORD sets = info_.setCount;
    // No entity has a track: this is a success without a controller, and Save then writes the
    // frames alone.
    if (sets == 0) return true;
    // Each set animates every frame, so 5 frames and 2 sets need 10 outputs.
    info_.outputCount = info_.frameCount * sets;
    if (x_.createController(info_.outputCount, sets, sets, sets, &info_.controller) < 0 || info_.controller == nullptr)
        return false;
    try {
        // Filled with null first, so that the destructor can tell the sets that were made from
        // those that were not.
        info_.sets.assign(sets, nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (DWORD i = 0; i < sets; ++i) {
        const std::string name = "set" + std::to_string(i);
        if (x_.createKeyframedSet(name.c_str(), kTicksPerSecond, d3dx::D3DXPLAY_LOOP, info_.frameCount, 0, nullptr,
                                  &info_.sets[i]) < 0 ||
            info_.sets[i] == nullptr)
            return false;
    }
    // The entities in the frame walk's order, so that every frame has its animation in every set.
    std::vector<std::uintptr_t> pending{entity};
    while (!pending.empty()) {
        const std::uintptr_t current = pending.back();
        pending.pop_back();
        if (!BuildXAnimationSet(current)) return false;
        const std::vector<std::uintptr_t> children = ChildrenOf(calls_, current);
        // Inserted in reverse, so the first child is at the back and is taken next, as in
        // BuildFrames.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    // Set i goes on track i, after the walk above has given it the keys of every entity.
    for (DWORD i = 0; i < sets; ++i) {
        if (info_.controller->RegisterAnimationSet(info_.sets[i]) < 0 ||
            info_.controller->SetTrackAnimationSet(i, info_.sets[i]) < 0)
            return false;
    }
    return true;
}

bool XExporter::BuildXAnimationSet(std::uintptr_t entity) {
    float speed = calls_.Cells().GetEntAnimSpeed(entity);
    if (speed == 0.0f) speed = 1.0f;  // a stopped entity's keys keep their frame numbers as times
    // D3DX matches an animation to its frame by name, so this must equal the name BuildXFrame
    // copied.
    const std::string name = calls_.GetEntName(entity);
    const client::CommandCells& cmd = calls_.Cells();
    for (DWORD t = 0; t < info_.setCount; ++t) {
        const std::uintptr_t track = calls_.Cells().GetEntTrack(entity, static_cast<std::int32_t>(t));
        const std::int32_t count = track != 0 ? cmd.GetKeyFrameCount(track) : 0;
        std::vector<d3dx::XKeyVector3> scales;
        std::vector<d3dx::XKeyQuaternion> rotations;
        std::vector<d3dx::XKeyVector3> translations;
        try {
            // Room for at least one key, for the resting pose below. The loop never adds more than
            // count keys, so push_back does not allocate outside this try block.
            const auto room = static_cast<std::size_t>(std::max(count, 1));
            scales.reserve(room);
            rotations.reserve(room);
            translations.reserve(room);
        } catch (const std::bad_alloc&) {
            return false;
        }
        auto add = [&](const PoseKey& key) {
            scales.push_back(key.scale);
            rotations.push_back(key.rotation);
            translations.push_back(key.translation);
        };
        if (count > 0) {
            // Ends at a negative frame number or after count keys, whichever comes first.
            for (std::int32_t k = cmd.GetFirstKeyFrame(track);
                 k >= 0 && static_cast<std::int32_t>(scales.size()) < count; k = cmd.GetNextKeyFrame(track, k)) {
                float position[3], rotation[3], scale[3];
                cmd.GetFramePosEx(track, k, position);
                cmd.GetFrameRotEx(track, k, rotation);
                cmd.GetFrameScaleEx(track, k, scale);
                // Frame 30 at speed 0.5 gets the time 60, one second into the set.
                add(MakePoseKey(calls_, static_cast<float>(k) / speed, position, rotation, scale));
            }
        }
        // An entity without this track, or whose track gave no key, gets its current pose as a
        // single key at time 0, so it still has an animation in the set.
        if (scales.empty()) {
            float position[3], rotation[3], scale[3];
            cmd.GetEntPosEx(entity, position, 0);
            cmd.GetEntRotEx(entity, rotation, 0);
            cmd.GetEntScaleEx(entity, scale);
            add(MakePoseKey(calls_, 0.0f, position, rotation, scale));
        }
        const auto keys = static_cast<DWORD>(scales.size());
        if (info_.sets[t]->RegisterAnimationSRTKeys(name.c_str(), keys, keys, keys, scales.data(), rotations.data(),
                                                    translations.data(), nullptr) < 0)
            return false;
    }
    return true;
}

bool XExporter::Save(const char* path, std::int32_t format) {
    // Only the low two bits of format are passed on, so 5 acts as 1. The result is an HRESULT,
    // negative on failure.
    return x_.saveHierarchy(path, static_cast<DWORD>(format) & 3, root_,
                            info_.setCount > 0 ? info_.controller : nullptr, nullptr) >= 0;
}

}  // namespace orv::galtry
