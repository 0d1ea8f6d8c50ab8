/*
 * Keeps the history that lets a render matrix built under one space be carried into the current
 * one instead of being rebuilt. Entries are looked up by the index their push set, so count and
 * index have to advance together: with the history empty and the index all ones, the first push
 * fills entry 0 and wraps the index to 0.
 */
#include "scene/tweening/render_space.h"

#include <new>

#include "render/math/matrix_ops.h"
#include "scene/entities/entity_record.h"

namespace orv::scene {

// Both space matrices start as the identity. Constant-initialised, so that the render matrices'
// many reads of the space find it without a first-use check.
constinit RenderSpace gRenderSpace{
    .step = 0,
    .index = ~0u,
    .count = 0,
    .chunks = {},
    .current = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    .topLevel = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
};

void AdvanceRenderSpaceStep() {
    RenderSpace& space = gRenderSpace;
    ++space.step;
    space.index = ~0u;
}

void FreeRenderSpaceHistory() {
    RenderSpace& space = gRenderSpace;
    space.chunks.clear();
    space.count = 0;
}

void BeginRenderSpaceFrame() {
    RenderSpace& space = gRenderSpace;
    render::Matrix4x4 identity;
    render::Mat4Identity(identity);
    // The index advances even when the push below finds no memory, as the step's start says.
    if (!PushRenderSpace(identity)) ++space.index;
    space.current = identity;
    space.topLevel = identity;
}

bool PushRenderSpace(const render::Matrix4x4& matrix) {
    RenderSpace& space = gRenderSpace;
    const std::uint32_t slot = space.count % kRenderSpaceChunkEntries;
    if (slot == 0) {
        auto chunk = std::unique_ptr<RenderSpaceChunk>(new (std::nothrow) RenderSpaceChunk());
        if (chunk == nullptr) return false;
        try {
            space.chunks.push_back(std::move(chunk));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    RenderSpaceEntry& entry = space.chunks.back()->entries[slot];
    entry.matrix = matrix;
    entry.cached = false;
    ++space.count;
    ++space.index;
    return true;
}

// Transitions are cached by index alone, so the base has to be set before any matrix is carried
// under the current index; a later change would not reach those already cached.
void SetRenderSpaceBase(const render::Matrix4x4& matrix) {
    RenderSpace& space = gRenderSpace;
    space.current = matrix;
    space.topLevel = matrix;
}

void SetRenderSpaceIndex(std::uint32_t index) { gRenderSpace.index = index; }

bool CorrectRenderSpace(EntityRecord& entity) {
    RenderSpace& space = gRenderSpace;
    const std::uint32_t i = entity.renderSpaceIndex;
    if (i == space.index) return true;
    if (i >= space.count) return false;
    // Index 250 is entry 50 of chunk 2. The entry's matrix leads back to world space and the
    // current matrix leads on from there, so their product serves every entity built under this
    // entry until the index changes.
    RenderSpaceEntry& entry = space.chunks[i / kRenderSpaceChunkEntries]->entries[i % kRenderSpaceChunkEntries];
    if (!entry.cached || entry.cachedIndex != space.index) {
        render::Mat4Multiply(entry.transition, entry.matrix, space.current);
        entry.cachedIndex = space.index;
        entry.cached = true;
    }
    render::Mat4Multiply(entity.renderMatrix, entity.renderMatrix, entry.transition);
    entity.renderSpaceIndex = space.index;
    return true;
}

}  // namespace orv::scene
