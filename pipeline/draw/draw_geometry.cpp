/*
 * Picks the vertex source of one surface draw, prepares bone blending for it and issues the draw.
 * SelectGeometrySource comes first: it settles drawFromBuffers, useCpuVertices and
 * drawVertexSource, which the later steps only read. SetUpSkinning then either turns blending off
 * or builds the palette through the mesh's first instance, and PlaceInstanceBones moves that
 * palette to another instance on Direct3D 9. IssueSurfaceDraw comes last, after the caller has
 * flushed the render state cache, because the blending states set here are deferred in it.
 */
#include "pipeline/draw/draw_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/shading/surface_skinning.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_state.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"

namespace orv::pipeline {
namespace {

using geometry::SurfaceRecord;

std::uint32_t CurrentTick() { return scene::FrameCounter(); }
bool Tweening() { return render::facade::Frame().animationTweening; }
bool Bones(const SurfaceRecord& surface) { return surface.boundBoneCount != 0 && surface.boneTables != nullptr; }
// True when the surface has skinned-vertex bits or carries the software-bones flag; either one
// keeps its raw vertices from being handed to the device for blending.
bool SkinnedOnProcessor(const SurfaceRecord& surface) {
    return surface.skinnedVertexBits != nullptr || (surface.flags & geometry::kSurfSoftwareBones) != 0;
}

// The matrix an entity is drawn at: its render matrix with animation tweening, else its world
// matrix times the current view.
render::Matrix4x4 PlacedMatrix(scene::EntityRecord& entity) {
    // BuildPalette inverts this matrix and PlaceInstanceBones multiplies by it, so both must take
    // it from here. With different matrices the inverse would no longer cancel for the first
    // instance.
    if (Tweening()) return RefreshedRenderMatrix(entity);
    render::Matrix4x4 m;
    render::Mat4Multiply(m, scene::GetEntWorldMatrix(entity), DrawView());
    return m;
}

// Without indexed blending, bone slot 1 is blend matrix 0.
std::uint32_t IndexBase() { return geometry::DeviceBlendCapacity().highestIndex == 0 ? 1 : 0; }

// Null when the mesh has no instances; SetUpSkinning then builds the palette through the entity
// being drawn.
scene::EntityRecord* FirstInstance(const SurfaceRecord& surface) {
    if (surface.owner == nullptr || surface.owner->instances.first == nullptr) return nullptr;
    return surface.owner->instances.first->owner;
}

// The palette through the mesh's first instance: skin = offset x the bone's render matrix, palette
// = skin x the inverse of the instance's placed matrix; matrices the device can blend are sent.
void BuildPalette(SurfaceRecord& surface, scene::EntityRecord& first) {
    render::Matrix4x4 inverse;
    render::Mat4Inverse(inverse, PlacedMatrix(first));
    // DrawItem clears this flag for each item. While it is set, SetUpSkinning does not build again
    // and the further instances get their bones placed from the stored palette.
    Draw().paletteBuilt = true;
    surface.boneMatricesSet = true;
    const std::uint32_t base = IndexBase();
    const std::uint32_t blendMatrices = geometry::HardwareMatrixCount();
    const bool native = NativeBackEnd();
    render::Axe::LegacyPipeline* pipeline = LegacyPipeline();
    geometry::SurfaceBoneTables& tables = *surface.boneTables;
    std::uint32_t done = 0;
    // Bone slots may have gaps, so the loop counts bones found rather than slots. With two bones
    // in slots 0 and 5 it skips 1 to 4 and stops after 5.
    for (std::uint32_t s = 0; s < geometry::kMaxBoneSlots && done < surface.boundBoneCount; ++s) {
        scene::BoneRecord* bone = tables.bones[s];
        if (bone == nullptr) continue;
        ++done;
        geometry::BoneSlotMatrices& m = tables.matrices[s];
        render::Mat4Multiply(m.combined, m.offset, RefreshedRenderMatrix(*bone));
        render::Mat4Multiply(m.palette, m.combined, inverse);
        // The loop's s counts from 0. For s = 4 the index is 5 with indexed blending (base 0) and
        // 4 without it (base 1).
        const std::uint32_t index = s + 1 - base;
        // A bone past the device's matrices is not sent, but its combined and palette matrices are
        // already stored in the tables.
        if (index >= blendMatrices) continue;
        if (native)
            render::d3d9::SetTransformD3D9(platform::d3d9::D3DTS_WORLDMATRIX(index), m.combined.m);
        else if (pipeline != nullptr)
            pipeline->SetBoneMatrix(index, m.palette.m);
    }
}

// Tries the cases in order: no bones, a ready skinned copy, raw vertices for the device to blend,
// and last skinning into the surface's scratch copy. Returns false only when the chosen pointer is
// null.
bool MemorySource(SurfaceRecord& surface) {
    DrawState& draw = Draw();
    // Fewer than two blend matrices means the device cannot deform the surface, so blending stays
    // off unless a case below decides otherwise.
    draw.useCpuVertices = geometry::HardwareMatrixCount() < 2;
    const geometry::EngineVertex* source = nullptr;
    if (!Bones(surface)) {
        draw.useCpuVertices = true;
        source = surface.vertices;
    } else if (geometry::EngineVertex* ready = geometry::GetReadySkinnedVertices(surface)) {
        surface.readyVertices = ready;
        draw.useCpuVertices = true;
        source = ready;
    } else if (!SkinnedOnProcessor(surface)) {
        surface.readyVertices = nullptr;
        source = surface.vertices;
    } else {
        surface.readyVertices = nullptr;
        // The scratch copy is only ever grown. Its old contents are not carried over, so it can be
        // freed before the new block is allocated.
        if (surface.rendererScratchCapacity < surface.vertexCount) {
            const std::uint32_t capacity =
                std::min(surface.vertexCount + geometry::kGpuReserve, geometry::kGpuCapacityLimit);
            std::free(surface.rendererScratch);
            surface.rendererScratch = std::malloc(std::size_t{surface.stride} * capacity);
            if (surface.rendererScratch == nullptr) {
                // Zero capacity makes the next draw try the allocation again. This draw falls back
                // to the surface's own vertices with blending off, and vertexDataDirty is left as
                // it was.
                surface.rendererScratchCapacity = 0;
                draw.useCpuVertices = true;
                surface.drawVertexSource = surface.vertices;
                return surface.vertices != nullptr;
            }
            surface.rendererScratchCapacity = capacity;
            // The new block is uninitialised; marking it dirty forces the fill below even if
            // nothing was animated this tick.
            surface.vertexDataDirty = true;
        }
        auto* scratch = static_cast<geometry::EngineVertex*>(surface.rendererScratch);
        if (!surface.vertexDataDirty && surface.animatedFrameStamp != CurrentTick()) {
            // The copy already holds this tick's vertices.
            draw.useCpuVertices = surface.verticesFinal;
        } else {
            geometry::FillSkinnedVertexBuffer(surface, scratch);
            // Read after the fill, so that the draw follows what the fill left in verticesFinal.
            draw.useCpuVertices = surface.verticesFinal;
        }
        surface.vertexDataDirty = false;
        surface.uploadAgain = false;
        source = scratch;
    }
    surface.drawVertexSource = source;
    return source != nullptr;
}

// Binds the surface's GPU buffers, syncing them first when one is absent or anything is dirty. The
// draw state changes only on success, so after false the caller can still choose memory.
bool BufferSource(SurfaceRecord& surface) {
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    if (device == nullptr) return false;
    const bool current = surface.indexBuffer != nullptr && surface.vertexBuffer != nullptr && !surface.anyDirty;
    if (!current) {
        if (surface.triangleCount == 0 || surface.vertexCount == 0) return false;
        if (!geometry::SyncSurfaceGpuBuffers(surface)) return false;
    }
    // Checked again after the sync, both the surface's buffer records and the device buffers
    // inside them, because both are dereferenced below.
    if (surface.indexBuffer == nullptr || surface.vertexBuffer == nullptr || surface.indexBuffer->buffer == nullptr ||
        surface.vertexBuffer->buffer == nullptr) {
        return false;
    }
    device->device->SetIndexBuffer(0, surface.indexBuffer->buffer);
    device->device->SetVertexBuffer(0, surface.vertexBuffer->buffer);
    Draw().drawFromBuffers = true;
    Draw().useCpuVertices = surface.verticesFinal;
    surface.drawVertexSource = nullptr;
    return true;
}

}  // namespace

bool SelectGeometrySource(SurfaceRecord& surface, std::uint32_t instances) {
    // Widened to 64 bits before multiplying so that many instances cannot wrap the product. A
    // surface of 700 bytes is drawn from memory with 3 instances (2100) and from buffers with 4
    // (2800).
    const std::uint64_t bytes = std::uint64_t{instances} * surface.geometryBytes;
    if (bytes >= kBufferDrawThreshold && (surface.flags & geometry::kSurfSoftwareBones) == 0) {
        if (BufferSource(surface)) return true;
        // Buffers that cannot be made, filled or bound are dropped; the draw uses memory.
        geometry::ReleaseSurfaceGpuBuffers(surface);
        surface.verticesFinal = false;
    }
    Draw().drawFromBuffers = false;
    return MemorySource(surface);
}

void SetUpSkinning(render::core::RenderStateCache* cache, SurfaceRecord& surface, scene::EntityRecord& entity) {
    DrawState& draw = Draw();
    surface.noHardwareBlending = draw.useCpuVertices;
    // Blending is switched off explicitly, since the cache may still hold the states of a surface
    // drawn before.
    if (draw.useCpuVertices || !Bones(surface)) {
        if (cache != nullptr) {
            cache->SetRenderState(render::core::kRsVertexBlend, 0);
            cache->SetRenderState(render::core::kRsIndexedVertexBlendEnable, 0);
        }
        return;
    }
    if (!draw.paletteBuilt) {
        scene::EntityRecord* first = FirstInstance(surface);
        if (first == nullptr || first == &entity) {
            BuildPalette(surface, entity);
        } else {
            // The palette must be relative to the first instance, so boneEntity names it during
            // the build and is then set back to the drawn entity. On Direct3D 9 the build sends
            // the first instance's matrices, and the placement after it overwrites them.
            surface.boneEntity = first;
            BuildPalette(surface, *first);
            surface.boneEntity = &entity;
            PlaceInstanceBones(surface, entity);
        }
    }
    if (cache != nullptr) {
        cache->SetRenderState(render::core::kRsVertexBlend, 3);
        cache->SetRenderState(render::core::kRsIndexedVertexBlendEnable,
                              geometry::DeviceBlendCapacity().highestIndex != 0 ? 1 : 0);
    }
}

void PlaceInstanceBones(SurfaceRecord& surface, scene::EntityRecord& instance) {
    // On Direct3D 11 the palette is relative to the mesh and serves every instance as it is.
    if (!NativeBackEnd() || !Bones(surface)) return;
    const render::Matrix4x4 placed = PlacedMatrix(instance);
    const std::uint32_t base = IndexBase();
    // Stops at the bones the device can hold. Like the loop in BuildPalette, this one counts bones
    // found, not slots.
    const std::uint32_t limit = std::min(surface.boundBoneCount, surface.hardwareBoneCount + base);
    std::uint32_t done = 0;
    for (std::uint32_t s = 0; s < geometry::kMaxBoneSlots && done < limit; ++s) {
        if (surface.boneTables->bones[s] == nullptr) continue;
        ++done;
        render::Matrix4x4 skin;
        // The palette holds skin x inverse(first placed), so multiplying by this instance's placed
        // matrix swaps one placement for the other. For the first instance itself the two cancel
        // and the skin matrix comes back.
        render::Mat4Multiply(skin, surface.boneTables->matrices[s].palette, placed);
        render::d3d9::SetTransformD3D9(platform::d3d9::D3DTS_WORLDMATRIX(s + 1 - base), skin.m);
    }
}

std::uint32_t DrawnTriangles(const SurfaceRecord& surface) {
    // The buffers hold at most their capacity: that much is drawn from them.
    return Draw().drawFromBuffers ? std::min(surface.triangleCount, surface.gpuTriangleCapacity)
                                  : surface.triangleCount;
}

// Needs the source chosen by SelectGeometrySource for this same surface; a memory draw reads
// through drawVertexSource.
void IssueSurfaceDraw(const SurfaceRecord& surface) {
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    if (device == nullptr) return;
    if (Draw().drawFromBuffers) {
        render::DrawIndexedRecord record;
        // With 500 triangles and room for 400 in the buffers, 400 are drawn, which is 1200
        // indices. The vertex count is clamped to its capacity in the same way.
        record.indexCount = DrawnTriangles(surface) * 3;
        record.vertexCount = std::min(surface.vertexCount, surface.gpuVertexCapacity);
        device->device->DrawIndexed(record);
        return;
    }
    render::DrawFromMemoryRecord record;
    record.firstVertex = 0;
    record.vertexCount = surface.vertexCount;
    record.indexCount = surface.triangleCount * 3;
    record.vertexStride = surface.stride;
    record.indexSize = 2;
    record.vertices = surface.drawVertexSource;
    record.indices = surface.indices;
    device->device->DrawIndexedFromMemory(record);
}

}  // namespace orv::pipeline
