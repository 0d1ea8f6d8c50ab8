// The registry of live records: an open-addressing table of 64-bit keys with linear probing.
//
// Writers (register, unregister) take one mutex; checks take none. Every slot is an atomic key, so
// a check reads only whole keys, and a key seen in a slot is a pair that was registered when it was
// read. What makes a check exact is that a live key stays reachable from its home slot:
//
//   Invariant: for every key in the table, the slots from its home slot up to its own slot are
//   all non-empty (each holds a key or the deleted mark).
//
// - Inserting puts the key in the first deleted or empty slot from its home, so the slots before
//   it are non-empty; filling an empty or deleted slot never breaks another key's run.
// - Unregistering writes the deleted mark (non-empty) over the key, except when the next slot is
//   empty: then no key's run passes through this slot (a run through it would go on to the next
//   slot, which would be non-empty), so the slot, and the deleted slots just before it, become
//   empty. Deleted marks therefore never make a lookup of another key stop early, and they do not
//   pile up at the ends of runs.
// - So while a key is registered it stays in its slot and every slot of its run stays non-empty:
//   a check that scans from the home slot meets it before any empty slot.
//
// Two operations move keys, and both are made visible to checks:
// - Growth (more than a quarter of the slots live after a reorganisation) fills a new table with
//   the live keys and publishes it; the old table is no longer written and is kept until exit, so
//   a check still reading it reads valid memory and answers as of the moment of the switch. The
//   tables only ever double, so all the old tables together are smaller than the current one.
//   Checks read the table's fields from one cache line (g_table), published in an order that keeps
//   every mix of old and new fields inside the slots read (live_records.h); the slow path reads
//   the whole table through one pointer (g_current), so that its view is never mixed.
//   Tables of 2 MB and more are asked to live on huge pages: a check of a record that no cache
//   holds then costs one cache miss and rarely a page walk.
// - When deleted marks fill the table while few keys are live, the table is rehashed in place.
//   That moves keys, so it runs between two increments of a version counter (odd while it runs).
//   A hit never needs the counter; a check that finds no key confirms the miss against the counter
//   (seqlock style) and looks again if a rehash ran meanwhile, taking the mutex after a few tries.
//
// Misses therefore only ever wait for a rehash; hits never wait at all.

#include "host/binding/live_records.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>

namespace orv::host {
namespace live_records {
namespace {

// One table's fields, as the writers and the slow path see them.
struct Table {
    std::atomic<std::uint64_t>* slots;
    std::uint64_t mask;        // capacity - 1; the capacity is a power of two
    std::uint64_t multiplier;  // Multiplier(capacity)
};

constexpr std::uint32_t kInitialLog2 = 10;
constexpr std::uint64_t kInitialCapacity = std::uint64_t{1} << kInitialLog2;
constexpr int kOptimisticTries = 3;

// The first table is static: records with static storage may register before any dynamic
// initialisation, and unregister during exit. Nothing here has a destructor that runs at exit.
alignas(64) constinit std::atomic<std::uint64_t> g_initialSlots[kInitialCapacity] = {};
constinit Table g_initialTable{g_initialSlots, kInitialCapacity - 1, Multiplier(kInitialCapacity)};
// The table that registrations write and the slow path reads. Replaced (never freed) when it grows.
constinit std::atomic<const Table*> g_current{&g_initialTable};

// Guards every write to the table and the counts below.
constinit std::mutex g_mutex;
static_assert(std::is_trivially_destructible_v<std::mutex>);
std::uint64_t g_live = 0;     // registered pairs
std::uint64_t g_deleted = 0;  // slots holding the deleted mark
// Tables replaced by growth, kept (and reachable) until exit. Capacities at least double, so 64
// entries never run out.
const Table* g_retired[64] = {};
int g_retiredCount = 0;
std::uint32_t g_rehashes = 0;

// Odd while a rehash moves keys within the current table.
constinit std::atomic<std::uint64_t> g_version{0};
constinit std::atomic<std::uint64_t> g_misses{0};

std::uint64_t Next(const Table* t, std::uint64_t i) { return (i + 1) & t->mask; }
std::uint64_t Previous(const Table* t, std::uint64_t i) { return (i - 1) & t->mask; }
std::uint64_t Capacity(const Table* t) { return t->mask + 1; }
std::uint64_t Home(const Table* t, std::uint64_t key) { return live_records::Home(t->mask, t->multiplier, key); }

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Zeroed slots for a table of `capacity` (a power of two), 64-byte aligned so that each group of 8
// slots is one cache line. Tables of 2 MB and more are mapped at a 2 MB boundary and offered huge
// pages. Never freed. Throws std::bad_alloc when the memory is not there.
std::atomic<std::uint64_t>* NewSlots(std::uint64_t capacity) {
    const std::size_t bytes = capacity * sizeof(std::atomic<std::uint64_t>);
    void* block = nullptr;
    if (bytes < kHugePage) {
        block = ::operator new (bytes, std::align_val_t{64});
    } else {
        void* mapped = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > start) ::munmap(mapped, aligned - start);
        if (const std::uintptr_t end = start + bytes + kHugePage; end > aligned + bytes)
            ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
        block = reinterpret_cast<void*>(aligned);
        ::madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without huge pages the table still works
    }
    auto* slots = static_cast<std::atomic<std::uint64_t>*>(block);
    for (std::uint64_t i = 0; i < capacity; ++i) new (&slots[i]) std::atomic<std::uint64_t>(kEmpty);
    return slots;
}

// The table the writers own (the mutex is held).
const Table* Current() { return g_current.load(std::memory_order_relaxed); }

enum class Probe { kFound, kAbsent, kUnsure };

// Scans from the key's home slot to the key or to an empty slot. Unsure when it went round the
// whole table without meeting either, which only a table being rehashed under it can cause.
Probe ProbeTable(const Table* t, std::uint64_t key) {
    std::uint64_t i = Home(t, key);
    for (std::uint64_t n = 0; n <= t->mask; ++n, i = Next(t, i)) {
        const std::uint64_t slot = t->slots[i].load(std::memory_order_acquire);
        if (slot == key) return Probe::kFound;
        if (slot == kEmpty) return Probe::kAbsent;
    }
    return Probe::kUnsure;
}

// Puts every key of `from` into the empty table `to` (not yet visible to checks).
void CopyKeys(const Table* from, const Table* to) {
    for (std::uint64_t i = 0; i <= from->mask; ++i) {
        const std::uint64_t key = from->slots[i].load(std::memory_order_relaxed);
        if (key == kEmpty || key == kDeleted) continue;
        std::uint64_t j = Home(to, key);
        while (to->slots[j].load(std::memory_order_relaxed) != kEmpty) j = Next(to, j);
        to->slots[j].store(key, std::memory_order_relaxed);
    }
}

// Rehashes the current table in place: the deleted marks become empty slots, then every key, in
// slot order starting after a slot that was empty before, moves to the first empty slot from its
// home. A key's run never contained that empty slot, so its home lies between it and the key's
// slot, and the key moves back or stays; slots emptied later all lie after every key placed
// before, so each placed key's run stays non-empty. The result is the table that inserting the
// keys in that order into an empty table gives.
void RehashInPlace(const Table* t) {
    std::uint64_t start = 0;
    while (t->slots[start].load(std::memory_order_relaxed) != kEmpty) ++start;  // at most half are used
    const std::uint64_t version = g_version.load(std::memory_order_relaxed);
    g_version.store(version + 1, std::memory_order_relaxed);
    // Each store below is a release, so a check that reads any value written here also sees the
    // odd version and does not trust a miss.
    for (std::uint64_t i = 0; i <= t->mask; ++i)
        if (t->slots[i].load(std::memory_order_relaxed) == kDeleted)
            t->slots[i].store(kEmpty, std::memory_order_release);
    for (std::uint64_t n = 1; n <= t->mask; ++n) {
        const std::uint64_t i = (start + n) & t->mask;
        const std::uint64_t key = t->slots[i].load(std::memory_order_relaxed);
        if (key == kEmpty) continue;
        std::uint64_t j = Home(t, key);
        while (j != i && t->slots[j].load(std::memory_order_relaxed) != kEmpty) j = Next(t, j);
        if (j == i) continue;
        t->slots[j].store(key, std::memory_order_release);  // seen twice for a moment, never missing
        t->slots[i].store(kEmpty, std::memory_order_release);
    }
    g_version.store(version + 2, std::memory_order_release);
    g_deleted = 0;
    ++g_rehashes;
}

// Makes room for `needed` live keys: afterwards at most a quarter of the slots are live and none
// is deleted. Grows into a new table when the current one is too small, else rehashes in place.
void Reorganise(std::uint64_t needed) {
    const Table* t = Current();
    std::uint64_t capacity = Capacity(t);
    while (needed > capacity / 4) capacity *= 2;
    if (capacity == Capacity(t)) {
        RehashInPlace(t);
        return;
    }
    if (g_retiredCount == static_cast<int>(std::size(g_retired))) std::abort();  // capacity beyond 2^64
    // Allocated before anything changes, so a failed allocation leaves the registry as it was.
    auto table = std::make_unique<Table>(Table{nullptr, capacity - 1, Multiplier(capacity)});
    table->slots = NewSlots(capacity);
    const Table* grown = table.release();
    CopyKeys(t, grown);
    g_retired[g_retiredCount++] = t;
    // The order that keeps a check's mixed view inside its slots (live_records.h): slots, then
    // multiplier, then mask. Each store is a release, so a check that reads a field also sees the
    // filled slots.
    g_table.slots.store(grown->slots, std::memory_order_release);
    g_table.multiplier.store(grown->multiplier, std::memory_order_release);
    g_table.mask.store(grown->mask, std::memory_order_release);
    g_current.store(grown, std::memory_order_release);
    g_deleted = 0;
}

void Insert(std::uint64_t key) {
    for (;;) {
        const Table* t = Current();
        std::uint64_t i = Home(t, key);
        std::uint64_t reusable = kEmpty;  // the first deleted slot on the way, as index + 1
        for (;; i = Next(t, i)) {
            const std::uint64_t slot = t->slots[i].load(std::memory_order_relaxed);
            if (slot == key) return;  // registered already
            if (slot == kEmpty) break;
            if (slot == kDeleted && reusable == kEmpty) reusable = i + 1;
        }
        if (reusable != kEmpty) {
            t->slots[reusable - 1].store(key, std::memory_order_release);
            --g_deleted;
            ++g_live;
            return;
        }
        // At most half of the slots in use, so every run ends at an empty slot.
        if ((g_live + g_deleted + 1) * 2 <= Capacity(t)) {
            t->slots[i].store(key, std::memory_order_release);
            ++g_live;
            return;
        }
        Reorganise(g_live + 1);
    }
}

void Erase(std::uint64_t key) {
    const Table* t = Current();
    std::uint64_t i = Home(t, key);
    for (;; i = Next(t, i)) {
        const std::uint64_t slot = t->slots[i].load(std::memory_order_relaxed);
        if (slot == key) break;
        if (slot == kEmpty) return;  // not registered
    }
    --g_live;
    if (t->slots[Next(t, i)].load(std::memory_order_relaxed) != kEmpty) {
        t->slots[i].store(kDeleted, std::memory_order_release);
        ++g_deleted;
        return;
    }
    // The run ends here: this slot and the deleted slots just before it carry no key's run.
    t->slots[i].store(kEmpty, std::memory_order_release);
    for (std::uint64_t j = Previous(t, i); t->slots[j].load(std::memory_order_relaxed) == kDeleted;
         j = Previous(t, j)) {
        t->slots[j].store(kEmpty, std::memory_order_release);
        --g_deleted;
    }
}

// The pair's key, or 0 for a pair that can never be live (null record, no type). A record at or
// above 2^56 cannot exist in x86-64 user space; registering one is a fault of the caller.
std::uint64_t CheckedKey(std::uintptr_t record, HandleType type) {
    const auto tag = static_cast<std::uint32_t>(type);
    if (record == 0 || tag - 1 >= static_cast<std::uint32_t>(kHandleTypeCount)) return 0;
    if (record >= kRecordLimit) {
        std::fputs("live records: a record address above 2^56 cannot be registered\n", stderr);
        std::abort();
    }
    return Key(record, type);
}

}  // namespace

constinit TableLine g_table{{kInitialCapacity - 1}, {Multiplier(kInitialCapacity)}, {g_initialSlots}};

bool FindKey(std::uint64_t key) noexcept {
    for (int attempt = 0; attempt < kOptimisticTries; ++attempt) {
        const std::uint64_t before = g_version.load(std::memory_order_acquire);
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        const Probe found = ProbeTable(g_current.load(std::memory_order_acquire), key);
        if (found == Probe::kFound) return true;
        // The slot loads were acquires, so this load is not moved before them: when no rehash
        // started in between, the slots read were the table's own and the miss is real.
        if (found == Probe::kAbsent && g_version.load(std::memory_order_acquire) == before) {
            g_misses.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
    }
    // A rehash kept running: wait for it on the writers' mutex and look once more.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (ProbeTable(Current(), key) == Probe::kFound) return true;
    g_misses.fetch_add(1, std::memory_order_relaxed);
    return false;
}

}  // namespace live_records

using namespace live_records;

void RegisterLiveRecord(std::uintptr_t record, HandleType type) {
    const std::uint64_t key = CheckedKey(record, type);
    if (key == 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    Insert(key);
}

void UnregisterLiveRecord(std::uintptr_t record, HandleType type) {
    const std::uint64_t key = CheckedKey(record, type);
    if (key == 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    Erase(key);
}

void CompactLiveRecords() {
    std::lock_guard<std::mutex> lock(g_mutex);
    RehashInPlace(Current());
}

std::size_t LiveRecordCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_live;
}

std::uint64_t LiveRecordMisses() { return g_misses.load(std::memory_order_relaxed); }

LiveRecordTableShape CurrentLiveRecordTableShape() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return {Capacity(Current()), g_deleted, static_cast<std::uint32_t>(g_retiredCount), g_rehashes};
}

}  // namespace orv::host
