#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/binding/handle_type.h"

namespace orv::host {

// The process-wide registry of live records: which (record address, type) pairs currently stand
// for a constructed, unreleased record. Handle checks ask it before anything at the address is
// read, so a released, random or null handle fails a check without touching memory.
// A record with two headers (an entity and its kind, a 3D font and its font) registers twice.
// Safe to use from any thread: registering and unregistering take a mutex; a check takes no lock
// (see live_records.cpp for why a check is exact).
//
// A record's address must be below 2^56 (x86-64 user space) and its type one of the 70 tags.
// Registering a pair that is registered already, or unregistering one that is not, changes nothing.
void RegisterLiveRecord(std::uintptr_t record, HandleType type);
void UnregisterLiveRecord(std::uintptr_t record, HandleType type);
inline bool IsLiveRecord(std::uintptr_t record, HandleType type);

// Number of registered (record, type) pairs.
std::size_t LiveRecordCount();

// Number of checks so far that looked a handle up and found no live record of the type (a
// diagnostic; the tests use it to see which handles a validating entry examined). Null handles
// and addresses above 2^56 are refused without a lookup and not counted.
std::uint64_t LiveRecordMisses();

// Rehashes the table in place now, dropping every deleted mark (the registry does this by itself
// when deleted marks fill the table; tests call it to check lookups during a rehash).
void CompactLiveRecords();

// The shape of the registry's table, for tests and diagnostics.
struct LiveRecordTableShape {
    std::uint64_t capacity;  // slots of the current table
    std::uint64_t deleted;   // slots holding the deleted mark
    std::uint32_t growths;   // tables replaced by a larger one so far
    std::uint32_t rehashes;  // in-place rehashes so far
};
LiveRecordTableShape CurrentLiveRecordTableShape();

// The lookup's parts, inline so that a validating entry checks a handle without a call.
namespace live_records {

// An open-addressing table of keys, probed linearly from a key's home slot. A key is the record's
// address shifted left by 8 with the type tag in the low byte: never 0 (the empty slot) and never
// all ones (a deleted slot), since addresses are below 2^56 and tags below 71.
struct Table {
    std::atomic<std::uint64_t>* slots;
    std::uint64_t mask;   // capacity - 1; the capacity is a power of two
    std::uint32_t shift;  // 64 - log2(capacity): the home slot is the top bits of key * kHashFactor
};

inline constexpr std::uint64_t kEmpty = 0;
inline constexpr std::uint64_t kDeleted = ~std::uint64_t{0};
inline constexpr std::uintptr_t kRecordLimit = std::uintptr_t{1} << 56;
inline constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15;  // 2^64 / golden ratio
// Slots a check probes inline before it asks the out-of-line lookup.
inline constexpr int kInlineProbes = 4;

// The table that registrations write and checks read. Replaced (never freed) when it grows.
extern std::atomic<const Table*> g_current;

constexpr std::uint64_t Key(std::uintptr_t record, HandleType type) {
    return (static_cast<std::uint64_t>(record) << 8) | static_cast<std::uint8_t>(type);
}

inline std::uint64_t Home(const Table* t, std::uint64_t key) { return (key * kHashFactor) >> t->shift; }

// The full lookup, for a key the inline probes did not find: probes to the end of its run and
// confirms a miss against concurrent reorganisation of the table.
bool FindKey(std::uint64_t key) noexcept;

// The current table's fields, copied once so that several checks share them.
inline Table CurrentTable() {
    const Table* t = g_current.load(std::memory_order_acquire);
    return Table{t->slots, t->mask, t->shift};
}

// The fast part of a check, for validating entries: true when the pair is found within a few slots
// of its home slot in table `t` (from CurrentTable); false says nothing, and the full check
// (IsLiveRecord) decides. `type` must be one of the 70 tags. A live key is nearly always found
// here, as the table is at most half full. A key seen in a slot is always a registered pair, so a
// hit needs no confirmation.
[[gnu::always_inline]] inline bool FoundNearHome(Table t, std::uintptr_t record, HandleType type) {
    if (record >> 56) return false;  // not a user-space address (see kRecordLimit)
    const std::uint64_t key = Key(record, type);
    std::uint64_t i = (key * kHashFactor) >> t.shift;
    for (int n = 0; n < kInlineProbes; ++n) {
        const std::uint64_t slot = t.slots[i].load(std::memory_order_acquire);
        if (slot == key) [[likely]]
            return true;
        if (slot == kEmpty) break;
        i = (i + 1) & t.mask;
    }
    return false;
}

}  // namespace live_records

// The full check: exact for any handle and type.
[[gnu::always_inline]] inline bool IsLiveRecord(std::uintptr_t record, HandleType type) {
    using namespace live_records;
    const auto tag = static_cast<std::uint32_t>(type);
    if (record - 1 >= kRecordLimit - 1 || tag - 1 >= static_cast<std::uint32_t>(kHandleTypeCount)) return false;
    return FoundNearHome(CurrentTable(), record, type) || FindKey(Key(record, type));
}

}  // namespace orv::host
