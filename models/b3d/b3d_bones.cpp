// Bone weights of a B3D load: each weight of a bone node lands on the vertices of the surfaces of
// its nearest animated mesh node, the bone taking the surface's next bone slot on its first weight
// there.
#include <algorithm>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/shading/vertex_weights.h"
#include "models/b3d/b3d_building.h"
#include "scene/bones/bone_record.h"

namespace orv::models::b3d {
namespace {

// Once per mesh: the mesh's current box, widened by half its size on every side, as its custom box,
// so that the skinned mesh moving with its bones stays inside it.
void WidenMeshBox(B3dMeshRecord& mesh) {
    if (mesh.customBoxSet) return;
    mesh.customBoxSet = true;
    geometry::MeshData& data = *mesh.entity->meshData;
    if (data.flags & geometry::kMeshCustomBounding) return;
    geometry::RefreshMeshBounding(data);
    for (int axis = 0; axis < 3; ++axis) {
        const float low = data.box.low[axis];
        const float high = data.box.high[axis];
        const float half = (high - low) * 0.5f;
        data.customBox[axis] = low - half;
        data.customBox[3 + axis] = high + half;
    }
    data.flags |= geometry::kMeshCustomBounding;
    geometry::MarkMeshDataBoundingDirty(data);
}

// The bone's slot on the surface, bound on first use; 0 once the surface's slots are all taken.
std::uint32_t SlotOf(B3dSurfaceRemap& remap, scene::BoneRecord& bone) {
    const auto found = std::find(remap.bones.begin(), remap.bones.end(), &bone);
    if (found != remap.bones.end()) return static_cast<std::uint32_t>(found - remap.bones.begin()) + 1;
    if (remap.bones.size() >= geometry::kMaxBoneSlots) return 0;
    remap.bones.push_back(&bone);
    const auto slot = static_cast<std::uint32_t>(remap.bones.size());
    geometry::BindSurfaceBone(*remap.surface, &bone, slot, nullptr);
    return slot;
}

// The weight number for the slot: the slot itself when it is 1 to 3 and its bone byte is free,
// otherwise the highest free one from 3 down to 0 (byte 3 is weight number 0); -1 when none is.
std::int32_t WeightNumberFor(const geometry::EngineVertex& vertex, std::uint32_t slot) {
    const auto free = [&vertex](std::int32_t w) { return vertex.boneIndices[(w + 3) % 4] == 0; };
    if (slot <= 3 && free(static_cast<std::int32_t>(slot))) return static_cast<std::int32_t>(slot);
    for (std::int32_t w = 3; w >= 0; --w)
        if (free(w)) return w;
    return -1;
}

}  // namespace

std::int64_t B3dSurfaceRemap::Find(std::uint32_t fileVertex) const {
    const auto found = std::lower_bound(byFileVertex.begin(), byFileVertex.end(),
                                        std::pair<std::uint32_t, std::uint32_t>{fileVertex, 0});
    if (found == byFileVertex.end() || found->first != fileVertex) return -1;
    return found->second;
}

void ApplyB3dBoneWeights(B3dNode& node) {
    B3dNode* owner = nullptr;
    for (B3dNode* n = &node; n != nullptr && owner == nullptr; n = n->parent)
        if (n->mesh != nullptr && n->anim != nullptr) owner = n;
    scene::BoneRecord* bone = scene::AsBone(node.entity);
    if (owner == nullptr || bone == nullptr || node.weights == nullptr) return;
    B3dMeshRecord& mesh = *owner->mesh;
    WidenMeshBox(mesh);
    for (const auto& [fileVertex, weight] : *node.weights) {
        if (!(weight > 0.0f)) continue;
        for (B3dSurfaceRemap& remap : mesh.remaps) {
            const std::int64_t vertex = remap.Find(fileVertex);
            if (vertex < 0) continue;  // not in this surface (or outside the vertex set)
            const auto v = static_cast<std::uint32_t>(vertex);
            if (v >= remap.surface->vertexCount) continue;  // a vertex the surface does not have
            const std::uint32_t slot = SlotOf(remap, *bone);
            if (slot == 0) continue;  // the surface has no slot left for a further bone
            const std::int32_t w = WeightNumberFor(remap.surface->vertices[v], slot);
            if (w < 0) continue;
            geometry::AssignVertexBone(*remap.surface, v, static_cast<std::uint32_t>(w), slot);
            geometry::AssignVertexWeight(*remap.surface, v, static_cast<std::uint32_t>(w), weight);
        }
    }
}

}  // namespace orv::models::b3d
