// The palette rebuild of a skinned mesh: every surface partitioned into palette batches, one new
// surface per batch, and the mesh's surfaces replaced by them only when all of that worked.
#include "geometry/merging/palette_batches.h"
#include "geometry/merging/surface_merging.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "render/facade/windows/dx_window_record.h"

namespace orv::geometry {
namespace {

// The candidates of a source: an opaque source may join every head batch of an equal brush (an
// overflow one as the overflow batch); a transparent source starts with none. The chain leaves out
// batches whose palettes are full: first fit would pass them for every triangle with bones.
bool GatherCandidates(PaletteRun& run, const SurfaceRecord& source) {
    run.firstCandidate = nullptr;
    run.candidates = {};
    run.overflow = nullptr;
    for (auto* n = run.batches.first; n != nullptr; n = n->next) {
        auto& link = n->owner->candidateLink;
        link.prev = link.next = nullptr;
    }
    if ((source.flags & kSurfTransparent) != 0) return true;
    for (auto* n = run.batches.first; n != nullptr; n = n->next) {
        PaletteBatch& batch = *n->owner;
        if (!CompareBrushes(batch.brush, source.brush)) continue;
        // Only a batch that can take triangles of this source needs its remaps emptied.
        const bool overflow = (batch.flags & kBatchOverflow) != 0;
        const bool first = !overflow && run.firstCandidate == nullptr;
        const bool chained = !overflow && !BatchPaletteFull(batch, run.limit);
        if (!overflow && !first && !chained) continue;
        if (!ResetBatchRemap(batch, source)) return false;
        if (overflow) {
            run.overflow = &batch;
            continue;
        }
        if (first) run.firstCandidate = &batch;
        if (chained) AppendListNode(run.candidates, batch.candidateLink, &batch);
    }
    return true;
}

bool InChain(const PaletteRun& run, const PaletteBatch& batch) {
    return run.candidates.first == &batch.candidateLink || batch.candidateLink.prev != nullptr;
}

PaletteBatch* NewCandidate(PaletteRun& run, const SurfaceRecord& source, std::uint32_t flags) {
    PaletteBatch* batch = CreatePaletteBatch(run, source.brush, flags);
    if (batch == nullptr) return nullptr;
    if (!ResetBatchRemap(*batch, source)) return nullptr;  // the run still holds and destroys it
    if (flags != 0) return batch;
    if (run.firstCandidate == nullptr) run.firstCandidate = batch;
    AppendListNode(run.candidates, batch->candidateLink, batch);
    return batch;
}

bool PartitionSurfaceIntoBatches(PaletteRun& run, const SurfaceRecord& source) {
    if (source.triangleCount == 0) return true;
    if (!render::facade::DxWindowsExist()) return false;
    if (!GatherCandidates(run, source)) return false;
    const bool skinned = source.boundBoneCount > 0;
    for (std::uint32_t t = 0; t < source.triangleCount; ++t) {
        // A surface without bones puts all of its triangles into its first candidate.
        const TriangleBones bones = skinned ? CollectTriangleBones(source, t) : TriangleBones{};
        PaletteBatch* target = nullptr;
        if (bones.count > run.limit) {
            if (run.overflow == nullptr) run.overflow = NewCandidate(run, source, kBatchOverflow);
            target = run.overflow;
        } else if (bones.count == 0) {
            // Every candidate fits a bone-free triangle: the first one takes it.
            target = run.firstCandidate != nullptr ? run.firstCandidate : NewCandidate(run, source, 0);
        } else {
            for (auto* n = run.candidates.first; n != nullptr && target == nullptr; n = n->next) {
                PaletteBatch& candidate = *n->owner;
                if (BatchFits(candidate, bones, run.limit)) target = &candidate;
            }
            if (target == nullptr) target = NewCandidate(run, source, 0);
        }
        if (target == nullptr || !AddTriangleToBatch(run, *target, source, t, bones)) return false;
        // A full first candidate that went on in a continuation has room again; being the first
        // candidate, it heads the chain.
        if (target == run.firstCandidate && !InChain(run, *target) && !BatchPaletteFull(*target, run.limit))
            InsertListNodeBefore(run.candidates, target->candidateLink, target, run.candidates.first);
    }
    return true;
}

bool RebuildMeshData(MeshData& mesh) {
    PaletteRun run;
    for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i)
        if (!PartitionSurfaceIntoBatches(run, *MeshSurfaceAt(mesh, i))) return false;
    for (auto* n = run.batches.first; n != nullptr; n = n->next)
        if (!BuildBatchSurface(*n->owner)) return false;
    // Every batch has its surface. They join the mesh after its old surfaces, each head batch
    // followed by its continuations, and only then do the old ones go, so that a surface that cannot
    // join leaves the mesh as it was.
    const std::uint32_t oldCount = mesh.surfaceCount;
    for (auto* n = run.batches.first; n != nullptr; n = n->next) {
        for (PaletteBatch* batch = n->owner; batch != nullptr; batch = batch->continuation) {
            if (AttachSurfaceToMeshData(mesh, *batch->surface) == 0) {
                while (mesh.surfaceCount > oldCount) DetachSurfaceFromMeshData(mesh, mesh.surfaceCount - 1, false);
                return false;  // the batches take their surfaces with them
            }
        }
    }
    for (auto* n = run.batches.first; n != nullptr; n = n->next) {
        for (PaletteBatch* batch = n->owner; batch != nullptr; batch = batch->continuation) {
            BindBatchBones(*batch);
            batch->surface = nullptr;
        }
    }
    for (std::uint32_t i = 0; i < oldCount; ++i) DeleteSurfaceRecord(MeshSurfaceAt(mesh, 0));
    return true;
}

}  // namespace

bool MergeSkinnedMeshSurfaces(scene::EntityRecord& entity, bool recursive) {
    bool ok = true;
    if (MeshEntity* mesh = AsMesh(&entity); mesh != nullptr && mesh->meshData != nullptr && mesh->meshData->kind == 0)
        ok = RebuildMeshData(*mesh->meshData);
    if (recursive)
        scene::ForEachChild(entity,
                            [&ok](scene::EntityRecord& child) { ok = MergeSkinnedMeshSurfaces(child, true) && ok; });
    return ok;
}

}  // namespace orv::geometry
