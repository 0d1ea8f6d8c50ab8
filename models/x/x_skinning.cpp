/*
 * Carries a container's skin weights over to the surfaces made from its mesh, then sizes the
 * mesh's custom box from the skinned vertices. ApplyContainerSkin works bone by bone, turns mesh
 * vertex numbers into surface vertex numbers through the remap tables, and asks WeightPlace where
 * an influence goes. A vertex's bone bytes double as the record of which places are taken, 0
 * meaning free. SetSkinnedBoundingBox reads the bound bones, bone bytes and weights back, so it
 * has to run after the skin is applied.
 */
#include "models/x/x_skinning.h"

#include <algorithm>
#include <cstring>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/shading/vertex_weights.h"
#include "render/math/matrix_ops.h"
#include "scene/bones/bone_record.h"
#include "scene/transforms/transforms.h"

namespace orv::models::x {
namespace {

// The weight place for slot s of the vertex: s itself when s is 1 to 3 and its bone byte is free,
// else the first free of 3, 2, 1 and 0 (place p uses byte p - 1, place 0 the fourth byte); -1 when
// every place is taken.
int WeightPlace(const geometry::EngineVertex& vertex, std::uint32_t slot) {
    if (slot >= 1 && slot <= 3 && vertex.boneIndices[slot - 1] == 0) return static_cast<int>(slot);
    // Slot 5 on an untouched vertex gets place 3; with the first three bytes taken it gets place
    // 0, kept in the fourth byte.
    for (int p = 3; p >= 0; --p) {
        const int byte = p == 0 ? 3 : p - 1;
        if (vertex.boneIndices[byte] == 0) return p;
    }
    return -1;
}

}  // namespace

bool ApplyContainerSkin(XMeshContainerRecord& container, const std::vector<SkinSurfaceMap>& maps) {
    XSkinInfo* skin = container.pSkinInfo;
    if (skin == nullptr || maps.empty()) return true;
    // The last slot given out on each surface, kept across bones; `bound` below covers just the
    // bone in hand.
    std::vector<std::uint16_t> slots(maps.size(), 0);
    std::vector<bool> bound(maps.size());
    std::vector<DWORD> vertices;
    std::vector<float> weights;
    for (std::size_t k = 0; k < container.boneFrames.size(); ++k) {
        // The two lists run in parallel: entry k holds the skin's own bone number and the frame
        // that stands for it.
        const DWORD b = container.boneNumbers[k];
        scene::BoneRecord* bone = scene::AsBone(container.boneFrames[k]->entity);
        const d3d9::Matrix9* offset = skin->GetBoneOffsetMatrix(b);
        const DWORD influences = skin->GetNumBoneInfluences(b);
        if (influences == 0 || bone == nullptr) continue;
        vertices.assign(influences, 0);
        weights.assign(influences, 0.0f);
        // A failed read stops here with the earlier bones already bound to their surfaces.
        if (skin->GetBoneInfluence(b, vertices.data(), weights.data()) != d3d9::S_OK) return false;
        std::fill(bound.begin(), bound.end(), false);
        for (DWORD i = 0; i < influences; ++i) {
            const float w = weights[i];
            // Written as a negated test so that a NaN weight is dropped along with zero and
            // negative ones.
            if (!(w > 0.0f)) continue;
            const DWORD v = vertices[i];
            // Faces are split by material, so one mesh vertex can live in several surfaces and
            // each copy needs the influence.
            for (std::size_t r = 0; r < maps.size(); ++r) {
                const std::uint32_t cell = v < maps[r].remap.size() ? maps[r].remap[v] : 0;
                if (cell == 0) continue;
                geometry::SurfaceRecord& surface = *maps[r].surface;
                const std::uint32_t vertex = cell - 1;
                // A slot is used up only when the bone first touches the surface. If one bone
                // touches surfaces 0 and 1 and the next only surface 1, the second gets slot 2
                // there and none on surface 0.
                if (!bound[r]) {
                    bound[r] = true;
                    ++slots[r];
                    geometry::BindSurfaceBone(surface, bone, slots[r], offset != nullptr ? &offset->m[0][0] : nullptr);
                }
                const int place = WeightPlace(surface.vertices[vertex], slots[r]);
                if (place < 0) continue;
                geometry::AssignVertexBone(surface, vertex, static_cast<std::uint32_t>(place), slots[r]);
                // Place 0 has no stored weight; its share is worked out from the other three, as
                // in the box code below.
                if (place != 0) geometry::AssignVertexWeight(surface, vertex, static_cast<std::uint32_t>(place), w);
            }
        }
    }
    return true;
}

void SetSkinnedBoundingBox(geometry::MeshEntity& mesh) {
    if (mesh.meshData == nullptr) return;
    geometry::MeshData& data = *mesh.meshData;
    bool seen = false;
    float box[6] = {};
    std::vector<render::Matrix4x4> palette;
    for (std::uint32_t i = 0; i < data.surfaceCount; ++i) {
        const geometry::SurfaceRecord* surface = geometry::MeshSurfaceAt(data, i);
        if (surface == nullptr) continue;
        // Slot numbers belong to one surface, so the palette is started afresh for each.
        palette.assign(geometry::kMaxBoneSlots, render::Matrix4x4{});
        for (std::uint32_t slot = 1; slot <= geometry::kMaxBoneSlots; ++slot) {
            scene::BoneRecord* bone = geometry::SurfaceBoneAt(*surface, slot);
            const geometry::BoneSlotMatrices* matrices = geometry::SurfaceBoneMatrices(*surface, slot);
            if (bone == nullptr || matrices == nullptr) continue;
            render::Mat4Multiply(palette[slot - 1], matrices->offset, scene::GetEntWorldMatrix(*bone));
        }
        for (std::uint32_t v = 0; v < surface->vertexCount; ++v) {
            const geometry::EngineVertex& vertex = surface->vertices[v];
            const float* w3 = vertex.blendWeights;
            // Stored weights of 0.5, 0.25 and 0 leave 0.25 for the fourth bone byte.
            const float weights[4] = {w3[0], w3[1], w3[2], 1.0f - w3[0] - w3[1] - w3[2]};
            render::Vector3 skinned{0.0f, 0.0f, 0.0f};
            for (int j = 0; j < 4; ++j) {
                render::Vector3 p{vertex.position[0], vertex.position[1], vertex.position[2]};
                const std::uint8_t slot = vertex.boneIndices[j];
                if (slot != 0 && slot <= geometry::kMaxBoneSlots) render::TransformCoord(p, palette[slot - 1]);
                skinned.x += p.x * weights[j];
                skinned.y += p.y * weights[j];
                skinned.z += p.z * weights[j];
            }
            const float at[3] = {skinned.x, skinned.y, skinned.z};
            for (int axis = 0; axis < 3; ++axis) {
                // The first vertex sets both ends of every axis, so the zeros the box starts with
                // never pull it towards the origin.
                if (!seen || at[axis] < box[axis]) box[axis] = at[axis];
                if (!seen || at[axis] > box[3 + axis]) box[3 + axis] = at[axis];
            }
            seen = true;
        }
    }
    // With no vertex seen, the mesh keeps the bounding it had.
    if (!seen) return;
    render::Vector3 low{}, high{};
    float* lowAxes[3] = {&low.x, &low.y, &low.z};
    float* highAxes[3] = {&high.x, &high.y, &high.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Half the extent is added at each end: an axis from 2 to 6 has a half of 2 and becomes 0
        // to 8.
        const float half = (box[3 + axis] - box[axis]) * 0.5f;
        *lowAxes[axis] = box[axis] - half;
        *highAxes[axis] = box[3 + axis] + half;
    }
    // The bones' world matrices put the skinned points in world space, while the custom box is
    // kept in the mesh's own space.
    const render::Matrix4x4& inverse = scene::GetEntInverseWorldMatrix(mesh);
    render::TransformCoord(low, inverse);
    render::TransformCoord(high, inverse);
    geometry::SwitchMeshCustomBounding(data, 1);
    data.customBox[0] = low.x, data.customBox[1] = low.y, data.customBox[2] = low.z;
    data.customBox[3] = high.x, data.customBox[4] = high.y, data.customBox[5] = high.z;
    geometry::MarkMeshDataBoundingDirty(data);
}

}  // namespace orv::models::x
