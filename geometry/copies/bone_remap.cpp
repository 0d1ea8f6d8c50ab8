// The last step of a mapped copy: the copied surfaces still hold the source's bones in their slots,
// and each slot is bound again to the copy of its bone, keeping its offset.
#include <cstring>

#include "geometry/copies/entity_copy.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"

namespace orv::geometry {
namespace {

void RemapSurfaceBones(SurfaceRecord& surface) {
    const std::uint32_t bound = surface.boundBoneCount;
    std::uint32_t seen = 0;
    for (std::uint32_t slot = 1; slot <= kMaxBoneSlots && seen < bound; ++slot) {
        scene::BoneRecord* bone = SurfaceBoneAt(surface, slot);
        if (bone == nullptr) continue;
        ++seen;
        // Emptying the last slot frees the tables, so the offset is read first.
        float offset[16];
        std::memcpy(offset, SurfaceBoneMatrices(surface, slot)->offset.m, sizeof offset);
        BindSurfaceBone(surface, scene::AsBone(GetEntCopyInMap(*bone)), slot, offset);
    }
}

}  // namespace

void RemapCopiedSurfaceBones() {
    auto& list = BoneRemapMeshes();
    while (auto* first = list.first) {
        MeshEntity& mesh = *AsMesh(first->owner);
        UnlinkListNode(list, first, false);
        if (mesh.meshData == nullptr) continue;
        for (std::uint32_t i = 0; i < mesh.meshData->surfaceCount; ++i) {
            SurfaceRecord& surface = *MeshSurfaceAt(*mesh.meshData, i);
            if (surface.boundBoneCount != 0) RemapSurfaceBones(surface);
        }
    }
}

}  // namespace orv::geometry
