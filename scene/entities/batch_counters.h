#pragma once
// The two triangle counters of every entity. A subtree that holds 64 triangles or more is marked as
// a batch root for the renderer's occlusion tests: a mesh whose geometry reaches 64 triangles marks
// its own counter, a children counter whose carried count reaches 64 marks itself, and every
// ancestor of a root has its children counter marked, up to the top.
//
// What the counters hold, at any time, whatever the order of the changes that led there:
// - own counter: the geometry's triangles, or 0 while it is a root;
// - children counter: the sum of what each child carries, where a child carries its own count plus
//   its children count while it has no root and nothing while it has one; it is a root while a
//   child has a root (rootedChildren counts them) or while its count is 64 or more;
// - the entity's batch-root count: how many of its two counters are roots.
#include <cstdint>

namespace orv::scene {

struct EntityRecord;
struct BatchCounterRecord;

// What the entity passes to its parent's children counter (0 while it holds a root).
std::uint32_t CarriedBatchCount(const EntityRecord& entity);

// n triangles join the record; past 63 the record becomes a root.
void AddEntBatchCount(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n);
// The record becomes a root and n leaves its count. On the children counter this says that one more
// child holds a root.
void MakeEntBatchRoot(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n);
// n triangles leave the record; a children counter that falls below 64 with no rooted child stops
// being a root.
void RemoveEntBatchCount(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n);
// n joins the record and the record's root mark goes (on the children counter: one rooted child
// fewer, and the mark goes only when no rooted child is left and the count is below 64).
void ReleaseEntBatchRoot(EntityRecord& entity, BatchCounterRecord& record, std::uint32_t n);

// The relink's moves: the entity's share leaves its parent's children counter before the entity
// leaves, and joins the new parent's after it arrived.
void DetachEntBatchCounts(EntityRecord& entity);
void AttachEntBatchCounts(EntityRecord& entity);

}  // namespace orv::scene
