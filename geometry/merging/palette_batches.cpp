// Palette batches: creation, the remap tables, adding triangles and vertices, and turning a batch
// into a surface with its bones bound.
#include "geometry/merging/palette_batches.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "geometry/editing/surface_editing.h"
#include "geometry/merging/load_flags.h"
#include "geometry/shading/surface_material.h"
#include "geometry/shading/vertex_weights.h"

namespace orv::geometry {
namespace {

// Gathers skinned triangles into batches whose bone palettes fit the device, then turns each batch
// into a surface. A PaletteRun fixes the limit and owns the batches. For each source surface the
// remaps are reset first; then a triangle's bones are collected, tested against a batch and added
// with its vertices. A full batch grows a chain of continuations, and additions go to the last
// one. Building the surfaces comes next, and binding the bones needs those surfaces. Remap entries
// hold the new index plus one, so 0 means not yet taken over.
float WeightAt(const EngineVertex& v, std::uint32_t k) {
    if (k < 3) return v.blendWeights[k];
    return 1.0f - v.blendWeights[0] - v.blendWeights[1] - v.blendWeights[2];
}

// Whether byte k of a source vertex names a bound slot with a positive weight.
bool CountsAsBone(const SurfaceRecord& source, const EngineVertex& v, std::uint32_t k) {
    const std::uint8_t slot = v.boneIndices[k];
    return slot != 0 && WeightAt(v, k) > 0.0f && SurfaceBoneAt(source, slot) != nullptr;
}

// One step of kBatchGrowth is enough because callers ask for one element more than they have. The
// element size is passed separately since the index array counts whole triangles of 6 bytes. When
// realloc fails, the old block and capacity stay valid and owned by the batch.
template <class T>
bool Grow(T*& array, std::uint32_t& capacity, std::uint32_t needed, std::size_t elementBytes) {
    if (needed <= capacity) return true;
    const std::uint32_t grown = capacity + kBatchGrowth;
    void* bigger = std::realloc(array, std::size_t{grown} * elementBytes);
    if (bigger == nullptr) return false;
    array = static_cast<T*>(bigger);
    capacity = grown;
    return true;
}

PaletteBatch* LastContinuation(PaletteBatch& batch) {
    PaletteBatch* last = &batch;
    while (last->continuation != nullptr) last = last->continuation;
    return last;
}
// The cast only reuses the walk above; nothing is written and the result is const again.
const PaletteBatch* LastContinuation(const PaletteBatch& batch) {
    return LastContinuation(const_cast<PaletteBatch&>(batch));
}

PaletteBatch* NewBatch(const BrushRecord& brush, std::uint32_t flags) {
    auto* batch = new (std::nothrow) PaletteBatch();
    if (batch == nullptr) return nullptr;
    batch->flags = flags;
    CopyBrushInto(batch->brush, brush, false);
    return batch;
}

bool ResetOneRemap(PaletteBatch& batch, std::uint32_t sourceVertices) {
    if (sourceVertices > batch.remapSize || batch.vertexRemap == nullptr) {
        // At least one entry of 2 bytes is requested, because malloc(0) may return null and a
        // source without vertices would then look like a failure.
        auto* remap = static_cast<std::uint16_t*>(std::malloc(std::max<std::size_t>(sourceVertices, 1) * 2));
        if (remap == nullptr) return false;
        std::free(batch.vertexRemap);
        batch.vertexRemap = remap;
        batch.remapSize = sourceVertices;
    }
    std::memset(batch.vertexRemap, 0, std::size_t{sourceVertices} * 2);
    // Slot numbers belong to one source surface, so the mapping is forgotten while the palette
    // itself stays. A bone of the next source gets a new entry even if an earlier source brought
    // the same one.
    batch.boneRemap.fill(0);
    return true;
}

// The triangle's bones not yet in the batch's palette.
std::uint32_t NewBones(const PaletteBatch& batch, const TriangleBones& bones) {
    std::uint32_t fresh = 0;
    for (std::uint32_t i = 0; i < bones.count; ++i)
        if (batch.boneRemap[bones.slots[i]] == 0) ++fresh;
    return fresh;
}

// A continuation of the batch (same brush, same overflow flag), its remaps ready for the source.
PaletteBatch* ChainContinuation(PaletteBatch& batch, const SurfaceRecord& source) {
    PaletteBatch* next = NewBatch(batch.brush, batch.flags);
    if (next == nullptr) return nullptr;
    if (!ResetOneRemap(*next, source.vertexCount)) {
        delete next;
        return nullptr;
    }
    // This replaces the link, so the batch must be the last of its chain; otherwise the old tail
    // would be lost.
    batch.continuation = next;
    return next;
}

// Copies source vertex v into the batch once; the new index, or -1 without memory.
std::int32_t AddVertexToBatch(const PaletteRun& run, PaletteBatch& batch, const SurfaceRecord& source,
                              std::uint32_t v) {
    // Corners that share a source vertex share the copy: a stored 5 means the vertex already sits
    // at index 4.
    if (batch.vertexRemap[v] != 0) return batch.vertexRemap[v] - 1;
    if (!Grow(batch.vertices, batch.vertexCapacity, batch.vertexCount + 1, sizeof(EngineVertex))) return -1;
    const EngineVertex& from = source.vertices[v];
    EngineVertex out = from;
    if (DiffuseAlpha(from) < 255) ++batch.translucentVertexCount;
    float weights[4];
    for (std::uint32_t k = 0; k < 4; ++k) {
        weights[k] = WeightAt(from, k);
        const std::uint8_t slot = from.boneIndices[k];
        // A slot outside 1 to 110 or not in the palette becomes 0, as does an unweighted one.
        const bool weighted = weights[k] > 0.0f && slot != 0 && slot <= kMaxBoneSlots;
        // The bones must already be in boneRemap at this point, or a weighted slot would turn into
        // 0.
        out.boneIndices[k] = weighted ? static_cast<std::uint8_t>(batch.boneRemap[slot] & 0xFF) : 0;
    }
    if (!run.indexedBlending && run.limit != 0 && (batch.flags & kBatchOverflow) == 0) {
        // Fixed matrices: position i - 1 blends with palette entry i; a fourth entry takes the
        // remaining (implicit) weight.
        const std::uint8_t remapped[4] = {out.boneIndices[0], out.boneIndices[1], out.boneIndices[2],
                                          out.boneIndices[3]};
        out.boneIndices[0] = 1, out.boneIndices[1] = 2, out.boneIndices[2] = 3, out.boneIndices[3] = 0;
        out.blendWeights[0] = out.blendWeights[1] = out.blendWeights[2] = 0.0f;
        // Remapped slots {2, 0, 1, 0} with weights {0.7, 0, 0.3, 0} give blend weights 0.3, 0.7
        // and 0. The sum matters when two positions of a vertex name the same entry.
        for (std::uint32_t i = 1; i <= 3; ++i)
            for (std::uint32_t k = 0; k < 4; ++k)
                if (remapped[k] == i) out.blendWeights[i - 1] += weights[k];
    }
    batch.vertices[batch.vertexCount] = out;
    ++batch.vertexCount;
    batch.vertexRemap[v] = static_cast<std::uint16_t>(batch.vertexCount);
    return static_cast<std::int32_t>(batch.vertexCount - 1);
}

SurfaceRecord* MakeBatchSurface(PaletteBatch& batch) {
    SurfaceRecord* surface = NewSurface();
    if (surface == nullptr) return nullptr;
    if (!ReserveSurfaceArrays(*surface, batch.vertexCount, batch.triangleCount)) {
        // The batch does not own the surface yet, so it has to be deleted here.
        DeleteSurfaceRecord(surface);
        return nullptr;
    }
    if (batch.vertexCount != 0)
        std::memcpy(surface->vertices, batch.vertices, std::size_t{batch.vertexCount} * sizeof(EngineVertex));
    if (batch.triangleCount != 0) std::memcpy(surface->indices, batch.indices, std::size_t{batch.triangleCount} * 6);
    surface->vertexCount = batch.vertexCount;
    surface->triangleCount = batch.triangleCount;
    PaintSurfaceWithBrush(*surface, batch.brush);
    surface->alphaVertexCount = batch.translucentVertexCount;
    // Classification runs once the brush and the count of translucent vertices are in place, so
    // that it judges the finished surface.
    ClassifySurfaceRender(*surface);
    SyncSurfaceTriangleCount(*surface);
    MarkSurfaceBoundsStale(*surface);
    InvalidateSurfaceVertexCaches(*surface);
    return surface;
}

}  // namespace

std::uint32_t PaletteLimit() {
    const BlendValues blend = CurrentBlendValues();
    std::uint32_t limit = blend.palette;
    // With indexed blending one entry is given up, as index 0 stands for no bone: 4 matrices and
    // highest index 8 give a palette of 9 and a limit of 8. The palette is at least the highest
    // index plus one, so this cannot wrap below zero.
    if (blend.highestIndex != 0) --limit;
    if (limit <= 1) return 0;
    return std::min(limit, kPaletteCapacity);
}

PaletteBatch::~PaletteBatch() {
    // Deletes the rest of the chain recursively. A surface still held is deleted as well, so code
    // that keeps one must clear the batch's pointer first.
    delete continuation;
    if (surface != nullptr) DeleteSurfaceRecord(surface);
    std::free(vertices);
    std::free(indices);
    std::free(vertexRemap);
}

// The limit is sampled once, so an override of the blend values has to be in force before the run
// is constructed.
PaletteRun::PaletteRun() : limit(PaletteLimit()), indexedBlending(CurrentBlendValues().highestIndex != 0) {}

PaletteRun::~PaletteRun() {
    while (batches.first != nullptr) {
        PaletteBatch* batch = batches.first->owner;
        // The link node lives inside the batch, so it is taken off the list before the batch is
        // freed.
        UnlinkListNode(batches, &batch->batchLink, false);
        delete batch;
    }
}

// The run owns the batch from here on. It has no vertex remap yet, so ResetBatchRemap must come
// before the first triangle.
PaletteBatch* CreatePaletteBatch(PaletteRun& run, const BrushRecord& brush, std::uint32_t flags) {
    PaletteBatch* batch = NewBatch(brush, flags);
    if (batch == nullptr) return nullptr;
    AppendListNode(run.batches, batch->batchLink, batch);
    return batch;
}

// Needed before the first triangle of each source surface; stale entries would make its vertices
// resolve to copies from the previous one.
bool ResetBatchRemap(PaletteBatch& batch, const SurfaceRecord& source) {
    for (PaletteBatch* b = &batch; b != nullptr; b = b->continuation)
        if (!ResetOneRemap(*b, source.vertexCount)) return false;
    return true;
}

TriangleBones CollectTriangleBones(const SurfaceRecord& source, std::uint32_t triangle) {
    TriangleBones bones;
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
        const EngineVertex& v = source.vertices[source.indices[triangle * 3 + corner]];
        for (std::uint32_t k = 0; k < 4; ++k) {
            if (!CountsAsBone(source, v, k)) continue;
            const std::uint8_t slot = v.boneIndices[k];
            // Keeps each slot once, in the order first met, so three corners with four positions
            // give at most 12.
            if (std::find(bones.slots.begin(), bones.slots.begin() + bones.count, slot) ==
                bones.slots.begin() + bones.count)
                bones.slots[bones.count++] = slot;
        }
    }
    return bones;
}

bool BatchFits(const PaletteBatch& batch, const TriangleBones& bones, std::uint32_t limit) {
    const PaletteBatch& last = *LastContinuation(batch);
    // Only bones new to the last batch count. With a limit of 8 and 6 bones held, a triangle with
    // 4 bones of which 2 are known fits (6 + 2), while one with 3 new bones does not.
    return last.boneCount + NewBones(last, bones) <= limit;
}

// A full batch can still take triangles whose bones are all in its palette already.
bool BatchPaletteFull(const PaletteBatch& batch, std::uint32_t limit) {
    return LastContinuation(batch)->boneCount >= limit;
}

bool AddTriangleToBatch(const PaletteRun& run, PaletteBatch& batch, const SurfaceRecord& source, std::uint32_t triangle,
                        const TriangleBones& bones) {
    PaletteBatch* target = LastContinuation(batch);
    // An overflow batch has no palette limit of its own, but its palette holds 110 entries: past
    // them the triangle starts a continuation.
    if (target->boneCount + NewBones(*target, bones) > kPaletteCapacity) {
        target = ChainContinuation(*target, source);
        if (target == nullptr) return false;
    }
    if (!Grow(target->indices, target->triangleCapacity, target->triangleCount + 1, 6)) return false;
    // Bones go in before the vertices, because AddVertexToBatch translates slots through
    // boneRemap.
    for (std::uint32_t i = 0; i < bones.count; ++i) {
        const std::uint8_t slot = bones.slots[i];
        if (target->boneRemap[slot] != 0) continue;
        target->bones[target->boneCount] = SurfaceBoneAt(source, slot);
        target->offsets[target->boneCount] = SurfaceBoneMatrices(source, slot)->offset;
        ++target->boneCount;
        target->boneRemap[slot] = static_cast<std::uint16_t>(target->boneCount);
    }
    std::uint16_t corners[3];
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
        const std::int32_t index = AddVertexToBatch(run, *target, source, source.indices[triangle * 3 + corner]);
        // Bones and earlier corners may already have been added, but the triangle is not counted.
        if (index < 0) return false;
        corners[corner] = static_cast<std::uint16_t>(index);
    }
    std::memcpy(target->indices + std::size_t{target->triangleCount} * 3, corners, sizeof corners);
    ++target->triangleCount;
    // Tested after adding, so a batch can end up to three vertices over the maximum. The
    // continuation is opened in advance and may stay empty if no triangle follows.
    if (target->vertexCount > kBatchMaxVertices || target->triangleCount > kBatchMaxTriangles)
        return ChainContinuation(*target, source) != nullptr;
    return true;
}

bool BuildBatchSurface(PaletteBatch& batch) {
    // The tail is built first. If a later step fails, surfaces already made stay with their
    // batches and are freed with them.
    if (batch.continuation != nullptr && !BuildBatchSurface(*batch.continuation)) return false;
    batch.surface = MakeBatchSurface(batch);
    return batch.surface != nullptr;
}

// Handles this batch alone, so a caller binds each continuation separately, after
// BuildBatchSurface has succeeded.
void BindBatchBones(PaletteBatch& batch) {
    SurfaceRecord& surface = *batch.surface;
    // Palette entry i goes to bone slot i + 1, the same numbering that boneRemap gave the
    // vertices.
    for (std::uint32_t i = 0; i < batch.boneCount; ++i)
        BindSurfaceBone(surface, batch.bones[i], i + 1, batch.offsets[i].m);
    if ((batch.flags & kBatchOverflow) == 0) return;
    for (std::uint32_t v = 0; v < surface.vertexCount; ++v) {
        for (std::uint32_t weightNumber : {1u, 2u, 3u, 0u}) {
            // Weight numbers 1, 2, 3 and 0 map to positions 0, 1, 2 and 3, so number 0 is the
            // implicit fourth weight.
            const std::uint32_t k = (weightNumber + 3) % 4;
            AssignVertexBone(surface, v, weightNumber, surface.vertices[v].boneIndices[k]);
        }
    }
}

}  // namespace orv::geometry
