#pragma once
// The cached-state records and their dirty queues: each record remembers what the device holds
// (current) and what was last asked for (pending), and sits in its queue exactly while the two
// differ. Records never move and are never allocated after the cache is made.
#include <cstdint>

namespace orv::render::core {

inline constexpr std::uint32_t kRecordQueued = 1;

template <class Value>
struct CachedRecord {
    std::uint32_t flags = 0;  // kRecordQueued
    std::uint32_t unit = 0;   // the stage or sampler; 0 for render states
    std::uint32_t type = 0;   // the Direct3D 9 state number; the stage for texture slots
    Value current{};
    Value pending{};
    CachedRecord* next = nullptr;
    CachedRecord* previous = nullptr;
};

// A first/last list of queued records, oldest first.
template <class Value>
struct RecordQueue {
    using Record = CachedRecord<Value>;
    Record* first = nullptr;
    Record* last = nullptr;

    // Out of line: a set that changes nothing (most of them) does not carry the list code, which
    // keeps the many inlined sets of an item draw on few instruction-cache lines.
    [[gnu::noinline]] void Append(Record& record) {
        record.next = nullptr;
        record.previous = last;
        if (last != nullptr)
            last->next = &record;
        else
            first = &record;
        last = &record;
        record.flags |= kRecordQueued;
    }
    [[gnu::noinline]] void Remove(Record& record) {
        if ((record.flags & kRecordQueued) == 0) return;
        if (record.previous != nullptr)
            record.previous->next = record.next;
        else
            first = record.next;
        if (record.next != nullptr)
            record.next->previous = record.previous;
        else
            last = record.previous;
        record.next = record.previous = nullptr;
        record.flags &= ~kRecordQueued;
    }
    bool Empty() const { return first == nullptr; }
};

// How many times a pending value of any cache changed, over the whole run (never reset): code that
// wrote a set of states and finds the count where it left it knows that every one of them is
// still pending as it wrote it. Main thread only, as the caches are.
inline std::uint64_t g_pendingStateChanges = 0;

// pending = value; the record joins the end of its queue when it now differs from the device and
// leaves it when it no longer does (a queued record keeps its place). For a record whose current
// value was just changed outside the queue protocol: its place in the queue is worked out again
// even when the pending value stays.
template <class Value>
inline void RequeueCachedState(RecordQueue<Value>& queue, CachedRecord<Value>& record, Value value) {
    if (record.pending != value) ++g_pendingStateChanges;
    record.pending = value;
    const bool queued = (record.flags & kRecordQueued) != 0;
    if (record.pending == record.current) {
        if (queued) queue.Remove(record);
    } else if (!queued) {
        queue.Append(record);
    }
}

// The same for a record kept by the protocol (queued exactly while pending and current differ):
// setting the pending value it has changes nothing. Always inline: an item draw sets some fifty
// states, most of them to the value they have.
template <class Value>
[[gnu::always_inline]] inline void SetCachedState(RecordQueue<Value>& queue, CachedRecord<Value>& record, Value value) {
    if (record.pending == value) return;
    RequeueCachedState(queue, record, value);
}

// current = pending = value, and off the queue: the device holds the value already.
template <class Value>
void StoreApplied(RecordQueue<Value>& queue, CachedRecord<Value>& record, Value value) {
    ++g_pendingStateChanges;
    record.current = record.pending = value;
    queue.Remove(record);
}

}  // namespace orv::render::core
