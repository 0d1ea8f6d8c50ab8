// The GPU side of a surface: facade buffers grown with a reserve of 50 elements and refilled from
// the arrays in memory when they are dirty; and the whole-surface copy, which starts without them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/mesh_ports.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "platform/d3d9/types/result_codes.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/interfaces/map_flags.h"
#include "scene/scene_state.h"

namespace orv::geometry {
namespace {

namespace facade = render::facade;

std::uint32_t GrownCapacity(std::uint32_t count) { return std::min(count + kGpuReserve, kGpuCapacityLimit); }

// Copies `bytes` bytes into the whole buffer through one lock.
bool FillBuffer(facade::IMosk3DDevice9* device, facade::IMosk3DBufferBase* buffer, const void* data, std::size_t bytes,
                bool discard) {
    void* out = nullptr;
    if (facade::LockSurfaceBuffer(device, buffer, 0, 0, &out, discard ? render::kLockDiscard : 0) !=
            platform::d3d9::D3D_OK ||
        out == nullptr) {
        return false;
    }
    if (bytes != 0) std::memcpy(out, data, bytes);
    return facade::UnlockSurfaceBuffer(device, buffer) == platform::d3d9::D3D_OK;
}

// The skinned fill: the mesh steps write the vertices (skinned on the processor where needed) into
// the locked buffer. A surface filled past the buffer's capacity is skinned into a scratch copy
// first, of which the buffer takes what it holds.
bool FillSkinnedBuffer(facade::IMosk3DDevice9* device, SurfaceRecord& surface, std::uint32_t vertices, bool discard) {
    void* out = nullptr;
    if (facade::LockSurfaceBuffer(device, surface.vertexBuffer, 0, 0, &out, discard ? render::kLockDiscard : 0) !=
            platform::d3d9::D3D_OK ||
        out == nullptr) {
        return false;
    }
    if (vertices == surface.vertexCount) {
        GetMeshPorts().fillSkinnedVertexBuffer(surface, static_cast<EngineVertex*>(out));
    } else {
        auto* all = static_cast<EngineVertex*>(std::malloc(std::size_t{surface.vertexCount} * sizeof(EngineVertex)));
        if (all == nullptr) {
            facade::UnlockSurfaceBuffer(device, surface.vertexBuffer);
            return false;
        }
        GetMeshPorts().fillSkinnedVertexBuffer(surface, all);
        std::memcpy(out, all, std::size_t{vertices} * sizeof(EngineVertex));
        std::free(all);
    }
    surface.readyVertices = nullptr;
    return facade::UnlockSurfaceBuffer(device, surface.vertexBuffer) == platform::d3d9::D3D_OK;
}

}  // namespace

bool SyncSurfaceGpuBuffers(SurfaceRecord& surface) {
    facade::IMosk3DDevice9* device = facade::Facade().device;
    if (device == nullptr) return false;
    if (surface.triangleCount > surface.gpuTriangleCapacity) {
        surface.indexDataDirty = true;
        const std::uint32_t capacity = GrownCapacity(surface.triangleCount);
        if (surface.indexBuffer != nullptr) surface.indexBuffer->Release();
        surface.indexBuffer = nullptr;
        const std::uint32_t usage =
            (surface.flags & kSurfIndexBufferDynamic) ? facade::kSurfaceUsageDynamicWriteOnly : 0;
        if (facade::CreateSurfaceIndexBuffer(device, capacity * facade::kIndexBytesPerTriangle, usage,
                                             &surface.indexBuffer) != platform::d3d9::D3D_OK) {
            surface.gpuTriangleCapacity = 0;
            return false;
        }
        surface.gpuTriangleCapacity = capacity;
    }
    if (surface.vertexCount > surface.gpuVertexCapacity) {
        surface.vertexDataDirty = true;
        const std::uint32_t capacity = GrownCapacity(surface.vertexCount);
        if (surface.vertexBuffer != nullptr) surface.vertexBuffer->Release();
        surface.vertexBuffer = nullptr;
        const std::uint32_t usage =
            (surface.flags & kSurfVertexBufferDynamic) ? facade::kSurfaceUsageDynamicWriteOnly : 0;
        if (facade::CreateSurfaceVertexBuffer(device, capacity * surface.stride, usage, &surface.vertexBuffer) !=
            platform::d3d9::D3D_OK) {
            surface.gpuVertexCapacity = 0;
            return false;
        }
        surface.gpuVertexCapacity = capacity;
    }
    // A surface filled past 65,536 elements uploads (and draws) only what the buffers hold.
    if (surface.indexDataDirty && surface.indexBuffer != nullptr) {
        const std::uint32_t triangles = std::min(surface.triangleCount, surface.gpuTriangleCapacity);
        if (!FillBuffer(device, surface.indexBuffer, surface.indices,
                        std::size_t{triangles} * facade::kIndexBytesPerTriangle,
                        (surface.flags & kSurfIndexBufferDynamic) != 0)) {
            return false;
        }
    }
    if (surface.rendererScratch != nullptr) surface.vertexDataDirty = true;
    // A moved bone stamps its software-skinned surfaces with the frame: they are skinned again.
    const bool reskin = surface.animatedFrameStamp == scene::FrameCounter();
    if ((surface.vertexDataDirty || reskin) && surface.vertexBuffer != nullptr) {
        // A surface without bones, or a device that blends at most one matrix, needs no hardware blending.
        surface.noHardwareBlending = surface.boundBoneCount == 0 || HardwareMatrixCount() <= 1;
        const std::uint32_t vertices = std::min(surface.vertexCount, surface.gpuVertexCapacity);
        const bool dynamic = (surface.flags & kSurfVertexBufferDynamic) != 0;
        if (surface.skinnedVertexBits != nullptr || (surface.flags & kSurfSoftwareBones) != 0) {
            surface.readyVertices = GetReadySkinnedVertices(surface);
            if (!FillSkinnedBuffer(device, surface, vertices, dynamic)) return false;
        } else {
            surface.verticesFinal = surface.noHardwareBlending;
            if (!FillBuffer(device, surface.vertexBuffer, surface.vertices, std::size_t{vertices} * surface.stride,
                            dynamic)) {
                return false;
            }
        }
    }
    std::free(surface.rendererScratch);
    surface.rendererScratch = nullptr;
    surface.rendererScratchCapacity = 0;
    surface.anyDirty = surface.vertexDataDirty = surface.uploadAgain;
    surface.uploadAgain = false;
    surface.indexDataDirty = false;
    return true;
}

SurfaceRecord* CopySurfaceRecord(const SurfaceRecord& source, scene::EntityRecord* targetMesh) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    SurfaceRecord* copy = NewSurface();
    if (copy == nullptr) return nullptr;
    // The copy is painted with the source's brush first (its own layer and shader handles, texture
    // users): painting sets the software-bones flag from the brush's casts-shadows flag, and the
    // source's flags copied next keep the source's own software-bones setting.
    GetMeshPorts().applySurfaceBrush(*copy, source.brush);
    copy->material = source.material;
    copy->flags = source.flags | kSurfLive;
    copy->flags &= ~kSurfBoundsListed;
    copy->boundsValid = source.boundsValid;
    std::memcpy(copy->box, source.box, sizeof copy->box);
    copy->boundsStale = source.boundsStale;
    copy->boundsChanged = source.boundsChanged;
    copy->boundsCovered = source.boundsCovered;
    copy->holders = source.holders;
    copy->stride = source.stride;
    copy->alphaVertexCount = source.alphaVertexCount;
    // Arrays of what the source holds, with capacities they really have.
    const std::uint32_t vertexSlots = std::max(source.vertexCapacity * kArrayBlock, source.vertexCount);
    const std::uint32_t triangleSlots = std::max(source.triangleCapacity * kArrayBlock, source.triangleCount);
    if (!ReserveSurfaceArrays(*copy, vertexSlots, triangleSlots)) {
        DeleteSurfaceRecord(copy);
        return nullptr;
    }
    if (source.vertexCount != 0)
        std::memcpy(copy->vertices, source.vertices, std::size_t{source.vertexCount} * sizeof(EngineVertex));
    if (source.triangleCount != 0) std::memcpy(copy->indices, source.indices, std::size_t{source.triangleCount} * 6);
    copy->vertexCount = source.vertexCount;
    copy->triangleCount = source.triangleCount;
    copy->anyDirty = copy->vertexDataDirty = copy->indexDataDirty = true;
    if (source.flags & kSurfBoundsListed) {
        AppendListNode(SurfaceBoundsList(), copy->boundsLink, copy);
        copy->flags |= kSurfBoundsListed;
    }
    for (std::uint32_t i = 0; i < source.lightCount; ++i) LinkSurfaceLight(*copy, source.lights[i]);
    if (source.skinnedVertexBits != nullptr) {
        const std::size_t words = source.vertexCount / 32 + 1;
        copy->skinnedVertexBits = static_cast<std::uint32_t*>(std::malloc(words * 4));
        if (copy->skinnedVertexBits == nullptr) {
            DeleteSurfaceRecord(copy);
            return nullptr;
        }
        std::memcpy(copy->skinnedVertexBits, source.skinnedVertexBits, words * 4);
        copy->skinnedVertexCount = source.skinnedVertexCount;
    }
    // The render class counts of the new owner follow from the copied flags, its shadow casters from
    // the brush; the triangle total from the counts (the copy's synced count starts at 0, so
    // attaching adds its triangles once).
    MeshData* owner = nullptr;
    if (MeshEntity* target = AsMesh(targetMesh)) {
        owner = target->meshData;
    } else if (source.owner != nullptr && source.owner->instances.first != nullptr) {
        owner = static_cast<MeshEntity*>(source.owner->instances.first->owner)->meshData;
    }
    if (owner != nullptr && AttachSurfaceToMeshData(*owner, *copy) == 0) {
        DeleteSurfaceRecord(copy);
        return nullptr;
    }
    // The same bones in the same slots, with the source's offsets.
    for (std::uint32_t slot = 1; slot <= kMaxBoneSlots && copy->boundBoneCount < source.boundBoneCount; ++slot) {
        if (scene::BoneRecord* bone = SurfaceBoneAt(source, slot))
            BindSurfaceBone(*copy, bone, slot, SurfaceBoneMatrices(source, slot)->offset.m);
    }
    return copy;
}

}  // namespace orv::geometry
