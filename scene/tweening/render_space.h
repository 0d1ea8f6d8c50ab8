#pragma once
// The render space: the space in which entity render matrices are expressed during a main-loop
// step, and its history. Each step starts a new space (the identity), and the scene renderer pushes
// one entry per camera set-up, each entry the matrix that carries that space's render matrices back
// to world space. An entity render matrix built under an earlier entry is carried into the current
// space by that entry's transition (its matrix times the current space matrix), computed at most
// once per current index whatever the number of entities. The index of an entry is the render-space
// index its push set, so that the renderer's camera-state serial and this index are one counter.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/math/math_types.h"

namespace orv::scene {

struct EntityRecord;

inline constexpr std::uint32_t kRenderSpaceChunkEntries = 100;

struct RenderSpaceEntry {
    render::Matrix4x4 matrix{};
    render::Matrix4x4 transition{};
    std::uint32_t cachedIndex = 0;
    bool cached = false;
};

struct RenderSpaceChunk {
    RenderSpaceEntry entries[kRenderSpaceChunkEntries];
};

struct RenderSpace {
    // The main-loop step counter: render matrices carry the step they were built in.
    std::uint32_t step = 0;
    // The current index (the renderer's camera-state serial); all ones between the start of a
    // main-loop step and its first push.
    std::uint32_t index = ~0u;
    std::uint32_t count = 0;
    std::vector<std::unique_ptr<RenderSpaceChunk>> chunks;
    // The current space matrix (what transitions end in) and the one top-level entities' render
    // matrices are multiplied by.
    render::Matrix4x4 current{};
    render::Matrix4x4 topLevel{};
};

// The space of this process (read for every render matrix built or carried, so inline).
extern RenderSpace gRenderSpace;
inline RenderSpace& RenderSpaceState() { return gRenderSpace; }

// The start of a main-loop step: the step counter advances and the index is all ones.
void AdvanceRenderSpaceStep();
// The end of a rendering main-loop step: every chunk freed, the count 0.
void FreeRenderSpaceHistory();
// The per-step start of the render space (before rendering): the index advances, both space
// matrices become the identity and the identity is pushed.
void BeginRenderSpaceFrame();
// Appends an entry holding `matrix` and advances the count and the index; false (nothing changed)
// when a new chunk cannot be had.
bool PushRenderSpace(const render::Matrix4x4& matrix);
// Makes `matrix` both the current space matrix and the top-level one.
void SetRenderSpaceBase(const render::Matrix4x4& matrix);
// Sets the index (the renderer's camera-state serial at the start of a render frame).
void SetRenderSpaceIndex(std::uint32_t index);

// Carries the entity's render matrix from the space it was built in into the current one. False
// when the history holds no entry for its index (it was freed at the end of a step, or never
// pushed): the caller builds the matrix again instead of walking missing entries.
bool CorrectRenderSpace(EntityRecord& entity);

}  // namespace orv::scene
