// CPU skinning of single vertices and of a surface's vertex run.
#include "geometry/shading/surface_skinning.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "geometry/meshes/mesh_data.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transforms.h"

namespace orv::geometry {
namespace {

// With animation tweening an entity is drawn at its render matrix, else at its world matrix.
render::Matrix4x4 DrawnMatrix(scene::EntityRecord& entity) {
    // Mesh and bones both take their matrix from this choice. Mixing the two sources would put the
    // difference between the two poses into the palettes.
    if (render::facade::Frame().animationTweening) return entity.renderMatrix;
    return scene::GetEntWorldMatrix(entity);
}

bool NativeDirect3D9() {
    const render::facade::FacadeState& state = render::facade::Facade();
    return state.facade != nullptr && state.facade->nativeMarker != nullptr;
}

// Bound slots are numbered from 1; without indexed blending, a surface the device blends starts at
// world matrix 0.
std::uint32_t SlotOffset(const SurfaceRecord& surface) {
    // With 1, slot 1 goes to world matrix 0 and slot 2 to matrix 1; with 0, slot 1 goes to matrix
    // 1. The result depends on noHardwareBlending, which the vertex fills below can set.
    return DeviceBlendCapacity().highestIndex == 0 && !surface.noHardwareBlending ? 1 : 0;
}

// The matrices of every bound slot for one instance. Where the device blends them, Direct3D 11
// takes the mesh-space palette as a bone matrix, Direct3D 9 the world-space combined matrix as a
// world matrix.
void UpdateSlotMatrices(SurfaceRecord& surface, scene::EntityRecord& instance) {
    render::Matrix4x4 inverseMesh;
    render::Mat4Inverse(inverseMesh, DrawnMatrix(instance));
    surface.boneMatricesSet = true;
    const std::uint32_t slotOffset = SlotOffset(surface);
    const std::uint32_t hardware = HardwareMatrixCount();
    const render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    const bool native = NativeDirect3D9();
    SurfaceBoneTables& tables = *surface.boneTables;
    // Bound slots may have gaps, so the whole table is walked and empty entries are skipped
    // instead of ending the loop.
    for (std::uint32_t s = 0; s < kMaxBoneSlots; ++s) {
        scene::BoneRecord* bone = tables.bones[s];
        if (bone == nullptr) continue;
        BoneSlotMatrices& m = tables.matrices[s];
        // The offset is applied first, then the bone's pose, which gives world space; the inverse
        // mesh matrix then leads back to mesh space. When offset x bone equals the mesh matrix,
        // the palette is the identity and the vertex stays where it is.
        render::Mat4Multiply(m.combined, m.offset, DrawnMatrix(*bone));
        render::Mat4Multiply(m.palette, m.combined, inverseMesh);
        // Cannot wrap below zero: s + 1 is at least 1 and the offset at most 1.
        const std::uint32_t index = s + 1 - slotOffset;
        // Tested only after both matrices are stored, because CPU skinning needs the palettes of
        // slots the device has no room for.
        if (index >= hardware || device == nullptr) continue;
        if (native) {
            render::d3d9::SetTransformD3D9(platform::d3d9::D3DTS_WORLDMATRIX(index), m.combined.m);
        } else if (device->pipeline != nullptr) {
            device->pipeline->SetBoneMatrix(index, m.palette.m);
        }
    }
}

}  // namespace

void SkinVertex(EngineVertex& out, const EngineVertex& in, const render::Matrix4x4* palettes, bool indexedBlending) {
    // The whole vertex is copied first, so the steps below only replace the position and either
    // the bone bytes or the weights. The two vertices must not overlap.
    std::memcpy(&out, &in, sizeof(EngineVertex));
    // Stored weights 0.5, 0.3 and 0 leave 0.2 for the fourth bone. If the stored ones add up to
    // more than 1, the fourth turns negative and pushes the vertex away from its bone;
    // ClampVertexWeights prevents that.
    const float weights[4] = {in.blendWeights[0], in.blendWeights[1], in.blendWeights[2],
                              1.0f - in.blendWeights[0] - in.blendWeights[1] - in.blendWeights[2]};
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        // Each bone starts again from the input position, since TransformCoord changes p in place.
        render::Vector3 p{in.position[0], in.position[1], in.position[2]};
        const std::uint8_t slot = in.boneIndices[k];
        // A bone byte can hold up to 255 but the palettes end at kMaxBoneSlots, so larger values
        // count as unmoved, like slot 0. For example, x = 10 with weight 0.25 on slot 0 and 0.75
        // on a slot that moves it to 14 gives 2.5 + 10.5 = 13.
        if (slot != 0 && slot <= kMaxBoneSlots) render::TransformCoord(p, palettes[slot]);
        sum[0] += p.x * weights[k];
        sum[1] += p.y * weights[k];
        sum[2] += p.z * weights[k];
    }
    std::memcpy(out.position, sum, sizeof sum);
    if (indexedBlending) {
        std::memset(out.boneIndices, 0, sizeof out.boneIndices);
    } else {
        std::memset(out.blendWeights, 0, sizeof out.blendWeights);
    }
}

void FillSkinnedVertices(SurfaceRecord& surface, const render::Matrix4x4* palettes, EngineVertex* destination) {
    const bool indexed = DeviceBlendCapacity().highestIndex > 0;
    const std::uint32_t count = surface.vertexCount;
    const EngineVertex* source = surface.vertices;
    // An empty surface also takes this branch: the loop does nothing, but both flags are still
    // set.
    if (surface.skinnedVertexCount >= count || (surface.flags & kSurfSoftwareBones)) {
        for (std::uint32_t v = 0; v < count; ++v) SkinVertex(destination[v], source[v], palettes, indexed);
        surface.verticesFinal = surface.noHardwareBlending = true;
        return;
    }
    // Here noHardwareBlending keeps its earlier value, so unmarked vertices count as final only if
    // the device was already not blending this surface.
    surface.verticesFinal = surface.noHardwareBlending;
    // A null bit array means no vertex is marked, as SetSkinnedBit frees it with the last bit.
    if (surface.skinnedVertexBits == nullptr) {
        if (count != 0) std::memcpy(destination, source, count * sizeof(EngineVertex));
        return;
    }
    for (std::uint32_t first = 0; first < count; first += 32) {
        const std::uint32_t word = surface.skinnedVertexBits[first / 32];
        // The last run may be short: 70 vertices give runs of 32, 32 and 6.
        const std::uint32_t run = std::min(32u, count - first);
        if (word == 0) {
            std::memcpy(destination + first, source + first, run * sizeof(EngineVertex));
            continue;
        }
        for (std::uint32_t byte = 0; byte * 8 < run; ++byte) {
            const std::uint32_t bits = (word >> (8 * byte)) & 0xFF;
            const std::uint32_t start = first + 8 * byte;
            // Keeps the last group inside the array. With 70 vertices the third word starts at 64
            // with a run of 6, so only its first byte is read, and it covers 6 vertices, not 8.
            const std::uint32_t length = std::min(8u, count - start);
            if (bits == 0) {
                std::memcpy(destination + start, source + start, length * sizeof(EngineVertex));
                continue;
            }
            for (std::uint32_t i = 0; i < length; ++i) {
                // The lowest bit is the first vertex of the group, the same layout SkinnedBit
                // reads.
                if ((bits >> i) & 1u) {
                    SkinVertex(destination[start + i], source[start + i], palettes, indexed);
                } else {
                    destination[start + i] = source[start + i];
                }
            }
        }
    }
}

void SetSurfaceBoneMatrices(SurfaceRecord& surface) {
    if (surface.boneTables == nullptr) return;
    scene::EntityRecord* first = surface.owner != nullptr && surface.owner->instances.first != nullptr
                                     ? surface.owner->instances.first->owner
                                     : nullptr;
    // The palette is in mesh space, so the first instance's serves every instance. Without an
    // instance there is no mesh matrix.
    if (first == nullptr) return;
    // Has to come before SetInstanceBoneMatrices, which builds its world matrices from the
    // palettes stored here.
    UpdateSlotMatrices(surface, *first);
    // On Direct3D 9 another instance draws with world matrices of its own. The recorded bone entity
    // counts only while it is still an instance of the surface's mesh data (it may have gone since).
    if (surface.boneEntity == nullptr || surface.boneEntity == first) return;
    for (auto* n = surface.owner->instances.first; n != nullptr; n = n->next) {
        // The recorded pointer is only compared while searching and is followed only after a live
        // instance matches it, so an entity that has gone is not read.
        if (n->owner != surface.boneEntity) continue;
        SetInstanceBoneMatrices(surface, *surface.boneEntity);
        return;
    }
}

void SetInstanceBoneMatrices(SurfaceRecord& surface, scene::EntityRecord& instance) {
    if (surface.boneTables == nullptr || !NativeDirect3D9() || render::facade::Facade().device == nullptr) return;
    const render::Matrix4x4 placed = DrawnMatrix(instance);
    const std::uint32_t slotOffset = SlotOffset(surface);
    // The limit counts bound slots, not slot numbers. With slots 1 and 3 bound, a limit of 2 and
    // an offset of 1, both are sent, as world matrices 0 and 2.
    const std::uint32_t limit = std::min(surface.boundBoneCount, surface.hardwareBoneCount + slotOffset);
    std::uint32_t done = 0;
    for (std::uint32_t s = 0; s < kMaxBoneSlots && done < limit; ++s) {
        if (surface.boneTables->bones[s] == nullptr) continue;
        ++done;
        render::Matrix4x4 combined;
        // The palette ends in mesh space, so multiplying by this instance's matrix places it in
        // the world without reading the bones again.
        render::Mat4Multiply(combined, surface.boneTables->matrices[s].palette, placed);
        render::d3d9::SetTransformD3D9(platform::d3d9::D3DTS_WORLDMATRIX(s + 1 - slotOffset), combined.m);
    }
}

void FillSkinnedVertexBuffer(SurfaceRecord& surface, EngineVertex* destination) {
    const std::size_t bytes = std::size_t{surface.vertexCount} * sizeof(EngineVertex);
    // Already derived vertices take precedence over skinning. They are final, so the device must
    // not blend them again.
    if (surface.readyVertices != nullptr) {
        if (bytes != 0) std::memcpy(destination, surface.readyVertices, bytes);
        surface.verticesFinal = surface.noHardwareBlending = true;
        if (surface.readyVertices != surface.frameVertexCache) surface.uploadAgain = true;
        return;
    }
    // Without bone tables there is nothing to blend, so the plain vertices are final as well.
    if (surface.boneTables == nullptr) {
        if (bytes != 0) std::memcpy(destination, surface.vertices, bytes);
        surface.verticesFinal = surface.noHardwareBlending = true;
        return;
    }
    // Must run before the palettes are copied, as it refreshes them. Without an instance it
    // returns early and the copies hold the palettes stored last.
    SetSurfaceBoneMatrices(surface);
    std::array<render::Matrix4x4, kMaxBoneSlots + 1> palettes;
    render::Mat4Identity(palettes[0]);
    // Slot numbers are one above table positions: slot 1 comes from matrices[0], and entry 0 stays
    // the identity for bone byte 0.
    for (std::uint32_t s = 0; s < kMaxBoneSlots; ++s) palettes[s + 1] = surface.boneTables->matrices[s].palette;
    FillSkinnedVertices(surface, palettes.data(), destination);
}

}  // namespace orv::geometry
