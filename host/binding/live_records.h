#pragma once
// The registry of live records, which a handle check asks whether a record of a type stands at an
// address.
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
//
// The home slot keeps nearby records near: the records of one 128-byte block of addresses share
// a group of 8 slots (one cache line, as the slots are 64-byte aligned), the group picked by a
// multiplicative hash of the block, and each 16-byte granule of the block has its own slot in the
// group (a record's second header takes its neighbour's, see HeaderSlot). So checks of records
// made together read few cache lines of the table, while blocks far apart still spread over the
// whole table.
inline constexpr std::uint64_t kEmpty = 0;
inline constexpr std::uint64_t kDeleted = ~std::uint64_t{0};
inline constexpr std::uintptr_t kRecordLimit = std::uintptr_t{1} << 56;
// The hash factor: 32 times it is 2^64 / golden ratio (to within 32), so that records 4 KB apart
// (32 blocks, as entities lie in the record heap) spread over the table by the golden ratio, and
// consecutive blocks by (22 + 1 / golden ratio) / 32 of a turn. With 2^64 / golden ratio itself,
// 32 blocks came round to within 2% of a turn, and a scene's entities crowded each other out of
// their home slots (83 of the 200 characters of the contacts bench). Over strides of 1 to 64
// blocks, N records of a progression (N from 64 to 4,096) now keep at least 0.029 / N of a turn
// apart (0.22 / N for consecutive blocks, 0.46 / N for pages), where the old factor kept 0.009 / N.
inline constexpr std::uint64_t kHashFactor = 0xB4F1BBCDCBFA53E1;
static_assert(32 * kHashFactor - 0x9E3779B97F4A7C15 < 32);
inline constexpr int kBlockOfRecord = 7;           // record >> 7: the number of the record's 128-byte block
inline constexpr int kGranuleOfRecord = 4;         // record bits 4-6: the record's 16-byte granule in it
inline constexpr int kGroupOfProduct = 29;         // bits 29 and up of block * multiplier give the slot
inline constexpr std::uint64_t kGranuleSlots = 7;  // 8 slots a group

constexpr std::uint64_t Key(std::uintptr_t record, HandleType type) {
    return (static_cast<std::uint64_t>(record) << 8) | static_cast<std::uint8_t>(type);
}

// The slot of a granule that a header takes: a record's address can carry two headers (an entity
// and its kind, a 3D font and its font), so the entity's and the 3D font's headers take the slot of
// the granule's neighbour (granule ^ 1), and both keys of such a record sit in their home slots.
// Records at least 32 bytes apart leave that neighbour free. In an entry the type is a constant,
// so this costs nothing there.
constexpr std::uint64_t HeaderSlot(std::uint64_t tag) {
    return static_cast<std::uint64_t>(tag == static_cast<std::uint8_t>(HandleType::Entity) ||
                                      tag == static_cast<std::uint8_t>(HandleType::Font3D));
}

// The multiplier of a table of `capacity` slots (a power of two, at least 8): the hash factor
// scaled down so that bits 29 and up of block * multiplier follow the top bits of block * factor,
// which spread the blocks over the table (see kHashFactor). The mask then picks those bits, so a
// check shifts by a constant instead of a variable count (which costs a register and two
// micro-ops).
constexpr std::uint64_t Multiplier(std::uint64_t capacity) {
    int log2 = 0;
    while ((std::uint64_t{1} << log2) < capacity) ++log2;
    const int drop = 64 - kGroupOfProduct - log2;
    return drop > 0 ? kHashFactor >> drop : kHashFactor;
}

// `mask` is capacity - 1 and `multiplier` Multiplier(capacity).
constexpr std::uint64_t HomeOf(std::uint64_t mask, std::uint64_t multiplier, std::uintptr_t record, std::uint64_t tag) {
    return ((((record >> kBlockOfRecord) * multiplier) >> kGroupOfProduct) ^
            ((record >> kGranuleOfRecord) & kGranuleSlots) ^ HeaderSlot(tag)) &
           mask;
}
constexpr std::uint64_t Home(std::uint64_t mask, std::uint64_t multiplier, std::uint64_t key) {
    return HomeOf(mask, multiplier, key >> 8, key & 0xFF);
}

// The current table as checks read it, in one cache line that nothing else shares: registering a
// record writes elsewhere, so the line stays in every checking thread's cache. A check reads the
// fields directly, with no pointer to follow first. When the table grows, the new table (complete,
// and larger) is published field by field: the slots first, then the multiplier, then the mask. A
// check reads the mask, then the other two, so whatever mix of tables it sees, its slots come from
// a table at least as large as the one its mask came from, and every slot it computes lies inside
// the array it reads. A mixed view can only miss (the slow path then decides); a key seen in a
// slot is always a registered pair.
struct alignas(64) TableLine {
    std::atomic<std::uint64_t> mask;                       // capacity - 1
    std::atomic<std::uint64_t> multiplier;                 // Multiplier(capacity)
    std::atomic<const std::atomic<std::uint64_t>*> slots;  // capacity slots, 64-byte aligned
};
extern TableLine g_table;

// The fields of the table, read once so that several checks share them.
struct TableView {
    const std::atomic<std::uint64_t>* slots;
    std::uint64_t mask;
    std::uint64_t multiplier;
};

// The full lookup, for a key the inline probes did not find: probes to the end of its run and
// confirms a miss against concurrent reorganisation of the table.
bool FindKey(std::uint64_t key) noexcept;

[[gnu::always_inline]] inline TableView CurrentTable() {
    const std::uint64_t mask = g_table.mask.load(std::memory_order_acquire);
    const std::uint64_t multiplier = g_table.multiplier.load(std::memory_order_acquire);
    return TableView{g_table.slots.load(std::memory_order_acquire), mask, multiplier};
}

// The first part of a check, for validating entries: zero when the pair's key is in its home slot
// of table `t` (from CurrentTable); any other value says nothing. `type` must be one of the 70
// tags. It reads one slot whatever `record` holds (the index is masked) and decides without a
// branch, so an entry ORs the answers for all its handles together with AboveRecordLimit of all
// of them and branches once on the result. A null handle where null is allowed adds OrNull's 0; a
// null handle that must be live adds a non-zero answer (no key of record 0 is ever registered).
[[gnu::always_inline]] inline std::uint64_t HomeMismatch(TableView t, std::uintptr_t record, HandleType type) {
    const auto tag = static_cast<std::uint8_t>(type);
    const std::uint64_t slot = t.slots[HomeOf(t.mask, t.multiplier, record, tag)].load(std::memory_order_acquire);
    return slot ^ Key(record, type);
}

// A record at or above 2^56 loses its top bits in its key, so HomeMismatch alone can answer zero
// for it: an entry adds this, non-zero when any of the OR-ed handles lies at or above 2^56.
[[gnu::always_inline]] inline std::uint64_t AboveRecordLimit(std::uintptr_t records) { return records / kRecordLimit; }

// The answer of a handle that may be null: zero for a null handle, else its HomeMismatch.
[[gnu::always_inline]] inline std::uint64_t OrNull(std::uintptr_t record, std::uint64_t mismatch) {
    return mismatch & (std::uint64_t{0} - (record != 0));  // no branch: null or not varies from call to call
}

// Slots a check reads inline, from the home slot on, before it asks the out-of-line lookup.
inline constexpr int kInlineProbes = 4;

// The fast part of a check, for validating entries: true when the pair is found within a few slots
// of its home slot in table `t` (from CurrentTable); false says nothing, and the full check
// (IsLiveRecord) decides. `type` must be one of the 70 tags. A live key is nearly always in its
// home slot, as the table is at most half full and the records of one block have slots of their
// own in their group; the header of a record just 16 bytes further than another's second header
// sits in one of the next slots. A key seen in a slot is always a registered pair, so a hit needs
// no confirmation.
[[gnu::always_inline]] inline bool FoundNearHome(TableView t, std::uintptr_t record, HandleType type) {
    if (record >> 56) return false;  // not a user-space address (see kRecordLimit)
    const std::uint64_t key = Key(record, type);
    std::uint64_t i = HomeOf(t.mask, t.multiplier, record, static_cast<std::uint8_t>(type));
    std::uint64_t slot = t.slots[i].load(std::memory_order_acquire);
    if (slot == key) [[likely]]
        return true;
    for (int n = 1; n < kInlineProbes && slot != kEmpty; ++n) {
        i = (i + 1) & t.mask;
        slot = t.slots[i].load(std::memory_order_acquire);
        if (slot == key) return true;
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
