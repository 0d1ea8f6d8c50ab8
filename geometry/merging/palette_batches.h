#pragma once
// Palette batches: while a skinned mesh is rebuilt, its triangles are gathered into batches of one
// brush whose bones fit the device's bone palette (at most B bones each), or into an overflow batch
// that the processor skins. Each batch keeps its new vertices and triangles, the bones it draws
// with (palette position i + 1 holds bone entity i) and, for the source surface being read, which
// source vertices and bone slots it has taken already. A batch that reaches the 16-bit limits goes
// on in a continuation batch of the same brush.
#include <array>
#include <cstdint>

#include "base/intrusive_list.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "render/math/math_types.h"

namespace orv::geometry {

inline constexpr std::uint32_t kBatchOverflow = 0x2;         // no palette limit: skinned by the processor
inline constexpr std::uint32_t kBatchMaxVertices = 0xFFFC;   // beyond this a continuation starts
inline constexpr std::uint32_t kBatchMaxTriangles = 0xFFFE;  // beyond this a continuation starts
inline constexpr std::uint32_t kBatchGrowth = 50;            // vertices or triangles per growth step
// The palette positions a batch holds: a batch surface binds them to slots 1 to 110.
inline constexpr std::uint32_t kPaletteCapacity = kMaxBoneSlots;

// The palette limit B for the current blend values: the palette size H = max(X + 1, M), one less
// with indexed blending (slot 0 is the mesh itself there), at most 110 (the slots a surface has);
// 1 or less gives 0, which sends every bone-weighted triangle to an overflow batch.
std::uint32_t PaletteLimit();

struct PaletteBatch {
    PaletteBatch() = default;
    PaletteBatch(const PaletteBatch&) = delete;
    PaletteBatch& operator=(const PaletteBatch&) = delete;
    ~PaletteBatch();

    ListNode<PaletteBatch> batchLink;      // in the run's batch list (a head batch, not a continuation)
    ListNode<PaletteBatch> candidateLink;  // in the candidate chain of the source being partitioned
    std::uint32_t flags = 0;
    std::uint32_t boneCount = 0;
    BrushRecord brush;                 // own copy, with handles of its own
    SurfaceRecord* surface = nullptr;  // built from the batch, until the mesh takes it
    std::array<scene::BoneRecord*, kPaletteCapacity> bones{};
    std::array<render::Matrix4x4, kPaletteCapacity> offsets{};
    EngineVertex* vertices = nullptr;  // malloc'ed, grown kBatchGrowth at a time
    std::uint16_t* indices = nullptr;  // malloc'ed, three per triangle
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
    std::uint32_t vertexCapacity = 0;
    std::uint32_t triangleCapacity = 0;
    std::int32_t translucentVertexCount = 0;
    // For the current source: new index + 1 of each source vertex taken (0: not yet), and the
    // palette position of each source slot 1 to 110 (0: not in the palette).
    std::uint16_t* vertexRemap = nullptr;  // malloc'ed, remapSize entries
    std::uint32_t remapSize = 0;
    std::array<std::uint16_t, kMaxBoneSlots + 1> boneRemap{};
    PaletteBatch* continuation = nullptr;  // owned
};

// The distinct bound slots of a source triangle, in order of first appearance.
struct TriangleBones {
    std::array<std::uint8_t, 12> slots{};
    std::uint32_t count = 0;
};

// One palette rebuild: the limit and blending mode it works with, its head batches in creation
// order, and what the source surface being partitioned may join: its first candidate (which every
// bone-free triangle fits), the candidate chain of those batches that still have room in their
// palettes, and its overflow batch. (A batch whose palette was full when the source began can take
// no triangle with bones from it: none of the source's slots is in its palette yet.)
// Destroying the run destroys every batch it still holds.
struct PaletteRun {
    PaletteRun();
    PaletteRun(const PaletteRun&) = delete;
    PaletteRun& operator=(const PaletteRun&) = delete;
    ~PaletteRun();

    std::uint32_t limit = 0;
    bool indexedBlending = false;
    IntrusiveList<PaletteBatch> batches;
    PaletteBatch* firstCandidate = nullptr;
    IntrusiveList<PaletteBatch> candidates;
    PaletteBatch* overflow = nullptr;
};

// A new head batch with its own copy of the brush, appended to the run's list; null without memory.
PaletteBatch* CreatePaletteBatch(PaletteRun& run, const BrushRecord& brush, std::uint32_t flags);
// Empties the remap tables of the batch and its continuations for a new source; false without memory.
bool ResetBatchRemap(PaletteBatch& batch, const SurfaceRecord& source);
// The slots a triangle's vertices are weighted with: a bone byte counts when it is not 0, its weight
// is above 0 and it names a slot the source has bound (bytes of loaded files may name none).
TriangleBones CollectTriangleBones(const SurfaceRecord& source, std::uint32_t triangle);
// Whether the batch (its last continuation, which takes the triangle) can take these bones within
// `limit` palette entries; whether its palette holds `limit` entries already.
bool BatchFits(const PaletteBatch& batch, const TriangleBones& bones, std::uint32_t limit);
bool BatchPaletteFull(const PaletteBatch& batch, std::uint32_t limit);
// Appends the triangle to the batch's last continuation with the bones not yet in its palette and
// the vertices not yet copied; a continuation starts when the 16-bit limits are passed or the
// palette could not hold the bones. False without memory.
bool AddTriangleToBatch(const PaletteRun& run, PaletteBatch& batch, const SurfaceRecord& source, std::uint32_t triangle,
                        const TriangleBones& bones);
// Makes the surface of the batch and of each continuation (painted with the batch's brush); false
// without memory.
bool BuildBatchSurface(PaletteBatch& batch);
// Binds palette position i to slot i + 1 of this batch's surface (not its continuations'), which
// has an owner by now; an overflow batch's vertices then get their bone bytes again through the
// bone steps, so that their skinned-vertex bits are set.
void BindBatchBones(PaletteBatch& batch);

}  // namespace orv::geometry
