// The .x file calls: loading one mesh or a frame hierarchy with its animation, and saving a
// hierarchy.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "platform/d3dx9/model/model_functions.h"
#include "platform/d3dx9/model/x_mesh_build.h"
#include "platform/files/part_file.h"
#include "platform/files/whole_file.h"

namespace orv::platform::d3dx9 {
namespace {

using d3d9::D3DERR_INVALIDCALL;
using d3d9::S_OK;
using xfile::ReadError;

// The ticks per second of files without AnimTicksPerSecond, as D3DX-based loaders use.
constexpr std::uint32_t kDefaultTicksPerSecond = 4800;

HRESULT ResultOf(ReadError error) {
    switch (error) {
        case ReadError::None:
            return S_OK;
        case ReadError::BadHeader:
        case ReadError::Compressed:
            return D3DXFERR_BADFILETYPE;
        case ReadError::BadFloatSize:
            return D3DXFERR_BADFILEFLOATSIZE;
        case ReadError::Truncated:
        case ReadError::Syntax:
        case ReadError::TooDeep:
            return D3DXFERR_PARSEERROR;
        case ReadError::BadData:
            return D3DXFERR_BADVALUE;
    }
    return D3DXFERR_BADFILE;
}

// The whole file at `path` into `bytes`. A path that does not open is not found; what opens but
// is no file (a folder, a device, a pipe), is too large or cannot be read is a bad file.
HRESULT ReadWholeFile(const char* path, std::string& bytes) {
    switch (files::ReadWholeFile(path, bytes)) {
        case files::WholeFileRead::kRead:
            return S_OK;
        case files::WholeFileRead::kCannotOpen:
            return D3DXFERR_FILENOTFOUND;
        default:
            return D3DXFERR_BADFILE;
    }
}

HRESULT LoadScene(const char* path, xfile::Scene& scene) {
    if (path == nullptr) return D3DERR_INVALIDCALL;
    std::string bytes;
    const HRESULT result = ReadWholeFile(path, bytes);
    if (result != S_OK) return result;
    return ResultOf(xfile::ReadScene(bytes, scene).error);
}

Matrix9 Multiply(const Matrix9& a, const Matrix9& b) {
    Matrix9 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out.m[r][c] += a.m[r][k] * b.m[k][c];
    return out;
}

XVector3 Transform(const Matrix9& m, XVector3 v, bool point) {
    const float w = point ? 1.0f : 0.0f;
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + w * m.m[3][2]};
}

// Appends `from` to `to` and empties `from`; when `to` is empty the storage moves over whole.
template <class T>
void Append(std::vector<T>& to, std::vector<T>& from) {
    if (to.empty()) {
        to.swap(from);
    } else {
        to.insert(to.end(), from.begin(), from.end());
    }
    std::vector<T>().swap(from);
}

// Appends `from` to `to`, each number raised by `base`, and empties `from`.
void AppendRaised(std::vector<std::uint32_t>& to, std::vector<std::uint32_t>& from, std::uint32_t base) {
    const std::size_t start = to.size();
    Append(to, from);
    if (base != 0)
        for (std::size_t i = start; i < to.size(); ++i) to[i] += base;
}

// Whether `count` more items still leave every item of a list numbered in 32 bits.
bool Fits(std::size_t have, std::size_t count) { return count <= std::size_t{0xFFFFFFFFu} - have; }

// Every mesh of the frames, placed by its frames' matrices, appended to `out`; meshes without a
// material list get a default material of their own when any mesh has materials. The meshes'
// arrays move into `out`: the frames' meshes are not used again. False when the meshes together
// hold more positions, normals, corners or materials than 32-bit numbers reach.
bool Gather(xfile::SceneFrame& frame, const Matrix9& parent, bool withMaterials, xfile::SceneMesh& out) {
    const Matrix9 world = Multiply(frame.matrix, parent);
    for (xfile::SceneMesh& mesh : frame.meshes) {
        if (!Fits(out.positions.size(), mesh.positions.size()) || !Fits(out.normals.size(), mesh.normals.size()) ||
            !Fits(out.faces.corners.size(), mesh.faces.corners.size()) ||
            !Fits(out.materials.size(), mesh.materials.size() + 1))
            return false;
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        const auto normalBase = static_cast<std::uint32_t>(out.normals.size());
        const auto materialBase = static_cast<std::uint32_t>(out.materials.size());
        const auto cornerBase = static_cast<std::uint32_t>(out.faces.corners.size());
        const std::size_t faceCount = mesh.faces.size();
        for (XVector3& p : mesh.positions) p = Transform(world, p, true);
        for (XVector3& n : mesh.normals) {
            XVector3 t = Transform(world, n, false);
            const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
            if (length > 0) t = {t.x / length, t.y / length, t.z / length};
            n = t;
        }
        Append(out.positions, mesh.positions);
        const bool withNormals = !mesh.normals.empty();
        Append(out.normals, mesh.normals);
        AppendRaised(out.faces.corners, mesh.faces.corners, base);
        AppendRaised(out.faces.ends, mesh.faces.ends, cornerBase);
        if (withNormals) AppendRaised(out.normalCorners, mesh.normalCorners, normalBase);
        if (withMaterials) {
            if (mesh.faceMaterials.empty()) {
                out.faceMaterials.insert(out.faceMaterials.end(), faceCount, materialBase);
            } else {
                AppendRaised(out.faceMaterials, mesh.faceMaterials, materialBase);
            }
        }
        if (!mesh.textureCoords.empty()) {
            out.textureCoords.resize(base, {0.0f, 0.0f});
            Append(out.textureCoords, mesh.textureCoords);
        }
        if (!mesh.colors.empty()) {
            out.colors.resize(base, 0xFFFFFFFFu);
            Append(out.colors, mesh.colors);
        }
        if (withMaterials) {
            if (mesh.materials.empty()) out.materials.emplace_back();
            out.materials.insert(out.materials.end(), mesh.materials.begin(), mesh.materials.end());
        }
    }
    for (const auto& child : frame.children)
        if (!Gather(*child, world, withMaterials, out)) return false;
    return true;
}

bool HasMaterials(const xfile::SceneFrame& frame) {
    for (const auto& mesh : frame.meshes)
        if (!mesh.materials.empty()) return true;
    for (const auto& child : frame.children)
        if (HasMaterials(*child)) return true;
    return false;
}

// A vertex format holds a part for all vertices or none: texture coordinates and colours that some
// meshes lack are filled in (0, 0 and opaque white); normals, which belong to face corners, are kept
// only when every mesh has them.
void Complete(xfile::SceneMesh& mesh) {
    if (mesh.normalCorners.size() != mesh.faces.corners.size()) mesh.normals.clear(), mesh.normalCorners.clear();
    if (!mesh.textureCoords.empty()) mesh.textureCoords.resize(mesh.positions.size(), {0.0f, 0.0f});
    if (!mesh.colors.empty()) mesh.colors.resize(mesh.positions.size(), 0xFFFFFFFFu);
}

// The materials as D3DX hands them over: records followed by their texture names, in one buffer.
HRESULT MaterialBuffer(const std::vector<xfile::SceneMaterial>& materials, XBuffer** out) {
    std::size_t size = materials.size() * sizeof(XMaterial);
    for (const auto& m : materials) size += m.texture ? m.texture->size() + 1 : 0;
    const HRESULT result = D3DXCreateBuffer(static_cast<DWORD>(size), out);
    if (result != S_OK) return result;
    auto* records = static_cast<XMaterial*>((*out)->GetBufferPointer());
    char* names = reinterpret_cast<char*>(records + materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const xfile::SceneMaterial& m = materials[i];
        XMaterial& record = records[i];
        record = {};
        record.MatD3D.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
        // The file has no ambient colour; D3DX leaves it black. Specular and emissive are opaque.
        record.MatD3D.Specular = {m.specular[0], m.specular[1], m.specular[2], 1.0f};
        record.MatD3D.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1.0f};
        record.MatD3D.Power = m.power;
        if (m.texture) {
            std::memcpy(names, m.texture->c_str(), m.texture->size() + 1);
            record.pTextureFilename = names;
            names += m.texture->size() + 1;
        }
    }
    return S_OK;
}

template <class T>
void Clear(T** out) {
    if (out) *out = nullptr;
}

// Builds the allocator's frames and mesh containers from the scene's frames.
class HierarchyBuilder {
 public:
    HierarchyBuilder(DWORD options, d3d9::Device9* device, XAllocateHierarchy& allocator)
        : options_(options), device_(device), allocator_(allocator) {}

    // The frames of a sibling chain; on failure what was made of this chain is given back.
    HRESULT Chain(const std::vector<std::unique_ptr<xfile::SceneFrame>>& frames, XFrame** first) {
        *first = nullptr;
        XFrame** link = first;
        for (const auto& frame : frames) {
            XFrame* made = nullptr;
            const HRESULT result = Frame(*frame, &made);
            if (result != S_OK) {
                if (*first) D3DXFrameDestroy(*first, &allocator_);
                *first = nullptr;
                return result;
            }
            *link = made;
            link = &made->pFrameSibling;
        }
        return S_OK;
    }
    std::vector<XFrame*>& Named() { return named_; }

 private:
    HRESULT Frame(const xfile::SceneFrame& source, XFrame** out) {
        XFrame* frame = nullptr;
        HRESULT result = allocator_.CreateFrame(source.name.empty() ? nullptr : source.name.c_str(), &frame);
        if (result != S_OK || frame == nullptr) return result != S_OK ? result : d3d9::E_FAIL;
        frame->TransformationMatrix = source.matrix;
        frame->pMeshContainer = nullptr;
        frame->pFrameSibling = nullptr;
        frame->pFrameFirstChild = nullptr;
        XMeshContainer** link = &frame->pMeshContainer;
        for (const xfile::SceneMesh& mesh : source.meshes) {
            XMeshContainer* container = nullptr;
            result = Container(mesh, &container);
            if (result != S_OK) break;
            if (container) {
                *link = container;
                link = &container->pNextMeshContainer;
            }
        }
        if (result == S_OK) result = Chain(source.children, &frame->pFrameFirstChild);
        if (result != S_OK) {
            D3DXFrameDestroy(frame, &allocator_);
            return result;
        }
        if (!source.name.empty()) named_.push_back(frame);
        *out = frame;
        return S_OK;
    }
    HRESULT Container(const xfile::SceneMesh& mesh, XMeshContainer** out) {
        xfile::BuiltMesh built;
        HRESULT result = xfile::BuildMesh(mesh, options_, device_, built);
        if (result != S_OK || built.mesh == nullptr) return result;
        std::vector<XMaterial> materials(mesh.materials.size());
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const xfile::SceneMaterial& m = mesh.materials[i];
            materials[i] = {};
            materials[i].MatD3D.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
            materials[i].MatD3D.Specular = {m.specular[0], m.specular[1], m.specular[2], 1.0f};
            materials[i].MatD3D.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1.0f};
            materials[i].MatD3D.Power = m.power;
            materials[i].pTextureFilename = m.texture ? const_cast<char*>(m.texture->c_str()) : nullptr;
        }
        const XMeshData data{D3DXMESHTYPE_MESH, built.mesh};
        result = allocator_.CreateMeshContainer(
            mesh.name.empty() ? nullptr : mesh.name.c_str(), &data, materials.empty() ? nullptr : materials.data(),
            nullptr, static_cast<DWORD>(materials.size()), built.adjacency.data(), built.skin, out);
        built.mesh->Release();
        if (built.skin) built.skin->Release();
        if (result == S_OK && *out) (*out)->pNextMeshContainer = nullptr;
        return result != S_OK ? result : S_OK;
    }

    DWORD options_;
    d3d9::Device9* device_;
    XAllocateHierarchy& allocator_;
    std::vector<XFrame*> named_;
};

template <class Key>
std::vector<Key> Keys(const std::vector<xfile::SceneKey>& keys);

template <>
std::vector<XKeyVector3> Keys(const std::vector<xfile::SceneKey>& keys) {
    std::vector<XKeyVector3> out;
    for (const auto& k : keys) out.push_back({static_cast<float>(k.time), {k.values[0], k.values[1], k.values[2]}});
    return out;
}

template <>
std::vector<XKeyQuaternion> Keys(const std::vector<xfile::SceneKey>& keys) {
    std::vector<XKeyQuaternion> out;
    for (const auto& k : keys)
        out.push_back({static_cast<float>(k.time), {k.values[0], k.values[1], k.values[2], k.values[3]}});
    return out;
}

// A controller for the file's animation sets, its outputs the named frames' matrices (the first
// frame of a name), set 0 on track 0.
HRESULT Animate(const xfile::Scene& scene, const std::vector<XFrame*>& frames, XAnimationController** out) {
    const auto setCount = static_cast<DWORD>(scene.animationSets.size());
    XAnimationController* controller = nullptr;
    HRESULT result = D3DXCreateAnimationController(static_cast<DWORD>(frames.size()), setCount,
                                                   std::max<DWORD>(2, setCount), 0, &controller);
    if (result != S_OK) return result;
    std::map<std::string, XFrame*> byName;
    for (XFrame* frame : frames) byName.emplace(frame->Name ? frame->Name : "", frame);
    for (const auto& [name, frame] : byName)
        controller->RegisterAnimationOutput(name.c_str(), &frame->TransformationMatrix, nullptr, nullptr, nullptr);
    const double ticks = scene.ticksPerSecond.value_or(kDefaultTicksPerSecond);
    for (const xfile::SceneAnimationSet& source : scene.animationSets) {
        XKeyframedAnimationSet* set = nullptr;
        result = D3DXCreateKeyframedAnimationSet(source.name.c_str(), ticks > 0 ? ticks : kDefaultTicksPerSecond,
                                                 D3DXPLAY_LOOP, static_cast<DWORD>(source.animations.size()), 0,
                                                 nullptr, &set);
        if (result != S_OK) break;
        for (const xfile::SceneAnimation& a : source.animations) {
            const auto scale = Keys<XKeyVector3>(a.scale);
            const auto rotation = Keys<XKeyQuaternion>(a.rotation);
            const auto position = Keys<XKeyVector3>(a.position);
            // A second animation of the same frame in one set is left out; the first one plays.
            set->RegisterAnimationSRTKeys(a.frame.c_str(), static_cast<DWORD>(scale.size()),
                                          static_cast<DWORD>(rotation.size()), static_cast<DWORD>(position.size()),
                                          scale.data(), rotation.data(), position.data(), nullptr);
        }
        result = controller->RegisterAnimationSet(set);
        set->Release();
        if (result != S_OK) break;
    }
    if (result == S_OK && setCount > 0) {
        XKeyframedAnimationSet* first = nullptr;
        controller->GetAnimationSet(0, &first);
        controller->SetTrackAnimationSet(0, first);
        first->Release();
    }
    if (result != S_OK) {
        controller->Release();
        return result;
    }
    *out = controller;
    return S_OK;
}

// The bones of a skin as the scene keeps them: frame name, offset, and the influences, each naming a
// vertex of the mesh. False when an influence cannot be read or names no vertex.
bool ReadSkin(XSkinInfo& skin, xfile::SceneMesh& mesh) {
    for (DWORD b = 0; b < skin.GetNumBones(); ++b) {
        xfile::SceneSkinWeights bone;
        const char* name = skin.GetBoneName(b);
        bone.frame = name != nullptr ? name : "";
        if (const Matrix9* offset = skin.GetBoneOffsetMatrix(b)) bone.offset = *offset;
        const DWORD influences = skin.GetNumBoneInfluences(b);
        bone.vertices.resize(influences);
        bone.weights.resize(influences);
        if (influences > 0 && skin.GetBoneInfluence(b, bone.vertices.data(), bone.weights.data()) != S_OK) return false;
        for (const std::uint32_t v : bone.vertices)
            if (v >= mesh.positions.size()) return false;
        mesh.skin.push_back(std::move(bone));
    }
    return true;
}

// The scene of a frame tree: frames, their mesh containers' meshes, materials and skins.
HRESULT SceneFrames(const XFrame* frame, std::vector<std::unique_ptr<xfile::SceneFrame>>& out, int depth) {
    if (depth > xfile::kMaxDepth) return D3DERR_INVALIDCALL;
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        auto made = std::make_unique<xfile::SceneFrame>();
        made->name = frame->Name ? frame->Name : "";
        made->matrix = frame->TransformationMatrix;
        for (const XMeshContainer* c = frame->pMeshContainer; c != nullptr; c = c->pNextMeshContainer) {
            if (c->MeshData.Type != D3DXMESHTYPE_MESH || c->MeshData.pMesh == nullptr) continue;
            xfile::SceneMesh mesh;
            const HRESULT result = xfile::ReadMesh(*c->MeshData.pMesh, c->pMaterials, c->NumMaterials, mesh);
            if (result != S_OK) return result;
            if (c->pSkinInfo != nullptr && !ReadSkin(*c->pSkinInfo, mesh)) return D3DERR_INVALIDCALL;
            mesh.name = c->Name ? c->Name : "";
            made->meshes.push_back(std::move(mesh));
        }
        const HRESULT result = SceneFrames(frame->pFrameFirstChild, made->children, depth + 1);
        if (result != S_OK) return result;
        out.push_back(std::move(made));
    }
    return S_OK;
}

// Key times are whole ticks in a file, at one rate for all sets: the first set's rate, times the
// smallest factor (up to 480) that makes every key time whole; what is still fractional then is
// rounded.
void SceneAnimation(XAnimationController& controller, xfile::Scene& scene) {
    std::vector<XKeyframedAnimationSet*> sets;
    for (DWORD i = 0; i < controller.GetNumAnimationSets(); ++i) {
        XKeyframedAnimationSet* set = nullptr;
        if (controller.GetAnimationSet(i, &set) == S_OK && set) sets.push_back(set);
    }
    if (sets.empty()) return;
    const double base = sets.front()->GetSourceTicksPerSecond();
    struct Raw {
        std::vector<XKeyVector3> scale, translation;
        std::vector<XKeyQuaternion> rotation;
        std::string name;
    };
    std::vector<std::vector<Raw>> raw(sets.size());
    std::vector<double> times;  // in seconds times the base rate
    for (std::size_t s = 0; s < sets.size(); ++s) {
        XKeyframedAnimationSet& set = *sets[s];
        const double toBase = base / set.GetSourceTicksPerSecond();
        for (DWORD a = 0; a < set.GetNumAnimations(); ++a) {
            Raw r;
            const char* name = nullptr;
            set.GetAnimationNameByIndex(a, &name);
            r.name = name ? name : "";
            r.scale.resize(set.GetNumScaleKeys(a));
            r.rotation.resize(set.GetNumRotationKeys(a));
            r.translation.resize(set.GetNumTranslationKeys(a));
            if (!r.scale.empty()) set.GetScaleKeys(a, r.scale.data());
            if (!r.rotation.empty()) set.GetRotationKeys(a, r.rotation.data());
            if (!r.translation.empty()) set.GetTranslationKeys(a, r.translation.data());
            for (auto& k : r.scale) times.push_back(k.Time * toBase);
            for (auto& k : r.rotation) times.push_back(k.Time * toBase);
            for (auto& k : r.translation) times.push_back(k.Time * toBase);
            raw[s].push_back(std::move(r));
        }
    }
    int factor = 1;
    for (; factor < 480; ++factor) {
        bool whole = true;
        for (double t : times) whole = whole && std::fabs(t * factor - std::round(t * factor)) < 1e-3;
        if (whole) break;
    }
    scene.ticksPerSecond = static_cast<std::uint32_t>(std::lround(base * factor));
    auto tick = [&](double time, double toBase) {
        const double t = std::round(time * toBase * factor);
        if (!(t > 0)) return std::uint32_t{0};  // also NaN
        return static_cast<std::uint32_t>(std::min(t, 4294967295.0));
    };
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const double toBase = base / sets[s]->GetSourceTicksPerSecond();
        xfile::SceneAnimationSet set;
        set.name = sets[s]->GetName();
        for (const Raw& r : raw[s]) {
            xfile::SceneAnimation a;
            a.frame = r.name;
            for (const auto& k : r.rotation)
                a.rotation.push_back({tick(k.Time, toBase), {k.Value.x, k.Value.y, k.Value.z, k.Value.w}});
            for (const auto& k : r.scale)
                a.scale.push_back({tick(k.Time, toBase), {k.Value.x, k.Value.y, k.Value.z, 0}});
            for (const auto& k : r.translation)
                a.position.push_back({tick(k.Time, toBase), {k.Value.x, k.Value.y, k.Value.z, 0}});
            set.animations.push_back(std::move(a));
        }
        scene.animationSets.push_back(std::move(set));
        sets[s]->Release();
    }
}

// A string of the text encoding ends at its quote and at its line's end: a texture name holding
// either cannot be written as text.
bool TextCanHold(const std::vector<std::unique_ptr<xfile::SceneFrame>>& frames) {
    for (const auto& frame : frames) {
        for (const auto& mesh : frame->meshes)
            for (const auto& m : mesh.materials)
                if (m.texture && m.texture->find_first_of("\"\r\n") != std::string::npos) return false;
        if (!TextCanHold(frame->children)) return false;
    }
    return true;
}

// Streams the file to a part file beside the path and renames it over the path once it is whole, so
// a failed save leaves no partial file and whatever was at the path before stays. A path where no
// file can be made (no such folder, a folder at the path) is an invalid call; a file that could
// not be written whole is a failure.
HRESULT SaveScene(const char* path, const xfile::Scene& scene, bool text) {
    struct stat at;
    if (::stat(path, &at) == 0 && S_ISDIR(at.st_mode)) return D3DERR_INVALIDCALL;
    files::PartFile part(path);
    if (part.fd() < 0) return D3DERR_INVALIDCALL;
    const bool written = text ? xfile::WriteText(scene, part.fd()) : xfile::WriteBinary(scene, part.fd());
    return written && part.Place(false) ? S_OK : d3d9::E_FAIL;
}

}  // namespace

HRESULT D3DXLoadMeshFromXA(const char* path, DWORD options, d3d9::Device9* device, XBuffer** adjacency,
                           XBuffer** materials, XBuffer** effectInstances, DWORD* materialCount, XMesh** mesh) {
    Clear(adjacency);
    Clear(materials);
    Clear(effectInstances);
    if (materialCount) *materialCount = 0;
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (device == nullptr) return D3DERR_INVALIDCALL;
    try {
        xfile::Scene scene;
        HRESULT result = LoadScene(path, scene);
        if (result != S_OK) return result;
        bool withMaterials = false;
        for (const auto& frame : scene.frames) withMaterials = withMaterials || HasMaterials(*frame);
        xfile::SceneMesh all;
        for (const auto& frame : scene.frames)
            if (!Gather(*frame, d3d9::kIdentityMatrix9, withMaterials, all)) return D3DXFERR_BADVALUE;
        Complete(all);
        xfile::BuiltMesh built;
        result = xfile::BuildMesh(all, options, device, built, adjacency != nullptr);
        if (result != S_OK) return result;
        if (built.mesh == nullptr) return D3DXFERR_BADVALUE;  // a file without triangles holds no mesh
        if (built.skin) built.skin->Release();
        XBuffer* materialBuffer = nullptr;
        XBuffer* adjacencyBuffer = nullptr;
        result = MaterialBuffer(all.materials, &materialBuffer);
        if (result == S_OK && adjacency) {
            result = D3DXCreateBuffer(static_cast<DWORD>(built.adjacency.size() * 4), &adjacencyBuffer);
            if (result == S_OK)
                std::memcpy(adjacencyBuffer->GetBufferPointer(), built.adjacency.data(), built.adjacency.size() * 4);
        }
        if (result != S_OK) {
            if (materialBuffer) materialBuffer->Release();
            built.mesh->Release();
            return result;
        }
        if (materials) {
            *materials = materialBuffer;
        } else {
            materialBuffer->Release();
        }
        if (adjacency) *adjacency = adjacencyBuffer;
        if (materialCount) *materialCount = static_cast<DWORD>(all.materials.size());
        *mesh = built.mesh;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return d3d9::E_OUTOFMEMORY;
    }
}

HRESULT D3DXLoadMeshHierarchyFromXA(const char* path, DWORD options, d3d9::Device9* device,
                                    XAllocateHierarchy* allocator, XLoadUserData*, XFrame** root,
                                    XAnimationController** controller) {
    Clear(root);
    Clear(controller);
    if (root == nullptr || allocator == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
    try {
        xfile::Scene scene;
        HRESULT result = LoadScene(path, scene);
        if (result != S_OK) return result;
        if (scene.frames.empty()) return D3DXFERR_BADVALUE;  // nothing to make a hierarchy of
        HierarchyBuilder builder(options, device, *allocator);
        XFrame* first = nullptr;
        result = builder.Chain(scene.frames, &first);
        if (result != S_OK) return result;
        if (controller && !scene.animationSets.empty()) {
            result = Animate(scene, builder.Named(), controller);
            if (result != S_OK) {
                D3DXFrameDestroy(first, allocator);
                return result;
            }
        }
        *root = first;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return d3d9::E_OUTOFMEMORY;
    }
}

HRESULT D3DXSaveMeshHierarchyToFileA(const char* path, DWORD format, const XFrame* root,
                                     XAnimationController* controller, XSaveUserData*) {
    if (path == nullptr || root == nullptr) return D3DERR_INVALIDCALL;
    try {
        xfile::Scene scene;
        HRESULT result = SceneFrames(root, scene.frames, 0);
        if (result != S_OK) return result;
        if (controller) SceneAnimation(*controller, scene);
        // A compressed format is written uncompressed in the same encoding.
        const bool text = (format & D3DXF_FILEFORMAT_TEXT) != 0;
        if (text && !TextCanHold(scene.frames)) return D3DERR_INVALIDCALL;
        return SaveScene(path, scene, text);
    } catch (const std::bad_alloc&) {
        return d3d9::E_OUTOFMEMORY;
    }
}

}  // namespace orv::platform::d3dx9
