#include "scene/entities/batch_counters.h"

#include <algorithm>

#include "scene/entities/entity_record.h"

namespace orv::scene {
namespace {

bool IsRoot(const BatchCounterRecord& record) { return (record.flags & kBatchRootFlag) != 0; }
bool HasRoots(const EntityRecord& entity) { return entity.batchRootCount > 0; }

void SetRootMark(EntityRecord& entity, BatchCounterRecord& record, bool root) {
    if (IsRoot(record) == root) return;
    record.flags ^= kBatchRootFlag;
    entity.batchRootCount += root ? 1 : -1;
}

// Whether the record has a reason to stay a root on its own: its count, or a rooted child.
bool KeepsRoot(const EntityRecord& entity, const BatchCounterRecord& record) {
    if (record.triangles >= kBatchThresholdTriangles) return true;
    return &record == &entity.childrenBatch && record.rootedChildren > 0;
}

// The record becomes a root. An entity that had no root stops carrying its counts to its parent
// and makes its parent's children counter a root instead; that happens first, with the counts the
// entity carried until now.
void MarkRoot(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n) {
    if (!HasRoots(entity))
        if (EntityRecord* parent = entity.Parent())
            MakeEntBatchRoot(*parent, parent->childrenBatch, CarriedBatchCount(entity));
    SetRootMark(entity, record, true);
    record.triangles -= std::min(n, record.triangles);
}

// The record's root mark goes unless it keeps a reason; an entity left without roots carries its
// counts to its parent again and its parent loses a rooted child.
void UnmarkRoot(EntityRecord& entity, BatchCounterRecord& record, bool keep) {
    if (!IsRoot(record) || keep) return;
    SetRootMark(entity, record, false);
    if (HasRoots(entity)) return;
    if (EntityRecord* parent = entity.Parent())
        ReleaseEntBatchRoot(*parent, parent->childrenBatch, CarriedBatchCount(entity));
}

}  // namespace

std::uint32_t CarriedBatchCount(const EntityRecord& entity) {
    return HasRoots(entity) ? 0 : entity.ownBatch.triangles + entity.childrenBatch.triangles;
}

void AddEntBatchCount(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n) {
    const std::uint32_t next = record.triangles + n;
    if (!IsRoot(record)) {
        if (next >= kBatchThresholdTriangles) {
            MarkRoot(entity, record, 0);
        } else if (!HasRoots(entity)) {
            if (EntityRecord* parent = entity.Parent()) AddEntBatchCount(*parent, parent->childrenBatch, n);
        }
    }
    record.triangles = next;
}

void MakeEntBatchRoot(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n) {
    if (&record == &entity.childrenBatch) ++record.rootedChildren;
    MarkRoot(entity, record, n);
}

void RemoveEntBatchCount(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n) {
    record.triangles -= std::min(n, record.triangles);
    if (IsRoot(record)) {
        if (n != 0) UnmarkRoot(entity, record, KeepsRoot(entity, record));
        return;
    }
    // An entity with a root carried nothing upwards.
    if (HasRoots(entity)) return;
    if (EntityRecord* parent = entity.Parent()) RemoveEntBatchCount(*parent, parent->childrenBatch, n);
}

void ReleaseEntBatchRoot(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n) {
    record.triangles += n;
    const bool children = &record == &entity.childrenBatch;
    if (children && record.rootedChildren > 0) --record.rootedChildren;
    UnmarkRoot(entity, record, children && KeepsRoot(entity, record));
}

void DetachEntBatchCounts(EntityRecord& entity) {
    EntityRecord* parent = entity.Parent();
    if (parent == nullptr) return;
    if (HasRoots(entity))
        ReleaseEntBatchRoot(*parent, parent->childrenBatch, 0);
    else
        RemoveEntBatchCount(*parent, parent->childrenBatch, CarriedBatchCount(entity));
}

void AttachEntBatchCounts(EntityRecord& entity) {
    EntityRecord* parent = entity.Parent();
    if (parent == nullptr) return;
    if (HasRoots(entity))
        MakeEntBatchRoot(*parent, parent->childrenBatch, 0);
    else
        AddEntBatchCount(*parent, parent->childrenBatch, CarriedBatchCount(entity));
}

}  // namespace orv::scene
