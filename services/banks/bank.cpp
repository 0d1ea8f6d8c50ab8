#include "services/banks/bank.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace orv::services {

// The record's words in the order that every bank user relies on: the header, the list link, then
// size, chunk count and capacity (32-bit each), then the two tables (pointer-sized).
static_assert(offsetof(Bank, header) == 0);
static_assert(offsetof(Bank, node) == 16);
static_assert(offsetof(Bank, size) == 40);
static_assert(offsetof(Bank, chunkCount) == 44);
static_assert(offsetof(Bank, capacity) == 48);
static_assert(offsetof(Bank, chunkSizes) == 56);
static_assert(offsetof(Bank, chunks) == 64);
static_assert(offsetof(Bank, chunkStarts) == 72);

namespace {

IntrusiveList<Bank> g_banks;
BankAllocator g_allocator = nullptr;

void* Allocate(std::size_t count, std::size_t size) {
    return g_allocator ? g_allocator(count, size) : std::calloc(count, size);
}

// Copies `count` bytes of the bank from `offset` on into `out`; the range must lie below the size.
void CopyOut(const Bank& bank, std::uint32_t offset, std::uint8_t* out, std::uint32_t count) {
    if (count == 0) return;
    BankPosition at = LocateBankOffset(bank, offset);
    while (count > 0) {
        std::uint32_t piece = std::min(count, bank.chunkSizes[at.chunk] - at.offset);
        std::memcpy(out, bank.chunks[at.chunk] + at.offset, piece);
        out += piece;
        count -= piece;
        ++at.chunk;
        at.offset = 0;
    }
}

// Copies `count` bytes from `in` into the bank from `offset` on; the range must lie below the size.
void CopyIn(Bank& bank, std::uint32_t offset, const std::uint8_t* in, std::uint32_t count) {
    if (count == 0) return;
    BankPosition at = LocateBankOffset(bank, offset);
    while (count > 0) {
        std::uint32_t piece = std::min(count, bank.chunkSizes[at.chunk] - at.offset);
        std::memcpy(bank.chunks[at.chunk] + at.offset, in, piece);
        in += piece;
        count -= piece;
        ++at.chunk;
        at.offset = 0;
    }
}

// The size table of `count` chunks followed by their start table, in one block.
std::uint32_t* AllocateSizeTables(std::uint64_t count) {
    return static_cast<std::uint32_t*>(Allocate(2 * count, sizeof(std::uint32_t)));
}

void InstallTables(Bank& bank, std::uint32_t* sizes, std::uint8_t** chunks, std::uint32_t count) {
    std::free(bank.chunkSizes);
    std::free(bank.chunks);
    bank.chunkSizes = sizes;
    bank.chunks = chunks;
    bank.chunkStarts = sizes ? sizes + count : nullptr;
    bank.chunkCount = count;
}

void FreeChunksFrom(Bank& bank, std::uint32_t first) {
    for (std::uint32_t i = first; i < bank.chunkCount; ++i) std::free(bank.chunks[i]);
}

void FreeAllChunks(Bank& bank) {
    FreeChunksFrom(bank, 0);
    InstallTables(bank, nullptr, nullptr, 0);
    bank.capacity = 0;
}

// Keeps the chunks up to the one that holds byte n - 1 and frees the rest. False, with the bank
// unchanged, when the shorter tables cannot be allocated.
bool DropChunksPast(Bank& bank, std::uint32_t n) {
    if (n == 0) {
        FreeAllChunks(bank);
        return true;
    }
    const std::uint32_t keep = LocateBankOffset(bank, n - 1).chunk + 1;
    if (keep == bank.chunkCount) return true;

    auto* sizes = AllocateSizeTables(keep);
    auto* chunks = static_cast<std::uint8_t**>(Allocate(keep, sizeof(std::uint8_t*)));
    if (sizes == nullptr || chunks == nullptr) {
        std::free(sizes);
        std::free(chunks);
        return false;
    }
    std::memcpy(sizes, bank.chunkSizes, keep * sizeof(std::uint32_t));
    std::memcpy(sizes + keep, bank.chunkStarts, keep * sizeof(std::uint32_t));
    std::memcpy(chunks, bank.chunks, keep * sizeof(std::uint8_t*));
    const std::uint32_t end = bank.chunkStarts[keep - 1] + bank.chunkSizes[keep - 1];
    FreeChunksFrom(bank, keep);
    InstallTables(bank, sizes, chunks, keep);
    bank.capacity = end;
    return true;
}

// Makes the capacity reach n by appending one growth step of zeroed chunks: 512 KB ones and a last
// one for the remainder, at least 1 KB. Nothing is copied but the two tables. False, with the bank
// unchanged, when any allocation fails.
bool AddChunksFor(Bank& bank, std::uint32_t n) {
    if (n <= bank.capacity) return true;
    const std::uint32_t needed = n - bank.capacity;
    std::uint32_t added = needed / kBankChunkSize;
    std::uint32_t last = needed % kBankChunkSize;
    if (last == 0)
        last = kBankChunkSize;
    else
        ++added;
    last = std::max(last, kBankMinLastChunk);

    const std::uint64_t capacity = std::uint64_t{bank.capacity} + std::uint64_t{added - 1} * kBankChunkSize + last;
    const std::uint64_t count = std::uint64_t{bank.chunkCount} + added;
    if (capacity > std::numeric_limits<std::uint32_t>::max() || count > std::numeric_limits<std::uint32_t>::max())
        return false;

    auto* sizes = AllocateSizeTables(count);
    auto* chunks = static_cast<std::uint8_t**>(Allocate(count, sizeof(std::uint8_t*)));
    bool ok = sizes != nullptr && chunks != nullptr;
    std::uint32_t* starts = ok ? sizes + count : nullptr;
    std::uint32_t made = 0;
    for (; ok && made < added; ++made) {
        const std::uint32_t chunkSize = made + 1 == added ? last : kBankChunkSize;
        auto* chunk = static_cast<std::uint8_t*>(Allocate(chunkSize, 1));
        if (chunk == nullptr) {
            ok = false;
            break;
        }
        chunks[bank.chunkCount + made] = chunk;
        sizes[bank.chunkCount + made] = chunkSize;
        starts[bank.chunkCount + made] = bank.capacity + made * kBankChunkSize;
    }
    if (!ok) {
        for (std::uint32_t i = 0; i < made; ++i) std::free(chunks[bank.chunkCount + i]);
        std::free(sizes);
        std::free(chunks);
        return false;
    }
    if (bank.chunkCount > 0) {
        std::memcpy(sizes, bank.chunkSizes, bank.chunkCount * sizeof(std::uint32_t));
        std::memcpy(starts, bank.chunkStarts, bank.chunkCount * sizeof(std::uint32_t));
        std::memcpy(chunks, bank.chunks, bank.chunkCount * sizeof(std::uint8_t*));
    }
    InstallTables(bank, sizes, chunks, static_cast<std::uint32_t>(count));
    bank.capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

std::uint32_t NonNegative(std::int32_t value) { return value < 0 ? 0u : static_cast<std::uint32_t>(value); }

// The part of [offset, offset + count) that lies inside [0, size), as a start and a length.
struct Overlap {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

Overlap InsideBank(const Bank& bank, std::int64_t offset, std::size_t count) {
    const std::int64_t size = bank.size;
    if (offset >= size || count == 0) return {};
    const std::int64_t begin = std::max<std::int64_t>(offset, 0);
    // Whatever runs past the size is cut off, so a count beyond it needs no exact sum.
    const std::int64_t end =
        count >= static_cast<std::uint64_t>(size - offset) ? size : offset + static_cast<std::int64_t>(count);
    if (end <= begin) return {};
    return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)};
}

}  // namespace

const IntrusiveList<Bank>& Banks() { return g_banks; }

BankPosition LocateBankOffset(const Bank& bank, std::uint32_t offset) {
    const std::uint32_t* starts = bank.chunkStarts;
    std::uint32_t chunk = offset / kBankChunkSize;
    if (offset - starts[chunk] >= bank.chunkSizes[chunk])
        chunk = static_cast<std::uint32_t>(std::upper_bound(starts + chunk + 1, starts + bank.chunkCount, offset) -
                                           starts) -
                1;
    return {chunk, offset - starts[chunk]};
}

Bank* NewBank(std::int32_t size) {
    const std::uint32_t wanted = NonNegative(size);
    auto* bank = new (std::nothrow) Bank;
    if (bank == nullptr) return nullptr;
    AppendListNode(g_banks, bank->node, bank);
    if (wanted > 0) {
        ResizeBank(bank, size);
        if (bank->size != wanted) {
            DeleteBank(bank);
            return nullptr;
        }
    }
    return bank;
}

void ResizeBank(Bank* bank, std::int32_t newSize) {
    if (bank == nullptr) return;
    const std::uint32_t n = NonNegative(newSize);
    if (n < bank->size) {
        if (!DropChunksPast(*bank, n)) return;
    } else if (n > bank->size) {
        if (!AddChunksFor(*bank, n)) return;
    }
    bank->size = n;
}

void ReadBankBytes(const Bank* bank, void* destination, std::int32_t offset, std::int32_t count) {
    if (bank == nullptr || destination == nullptr) return;
    const std::uint32_t start = NonNegative(offset);
    if (start >= bank->size || count <= 0) return;
    CopyOut(*bank, start, static_cast<std::uint8_t*>(destination),
            std::min(static_cast<std::uint32_t>(count), bank->size - start));
}

void WriteBankBytes(Bank* bank, const void* source, std::int32_t offset, std::int32_t count) {
    if (bank == nullptr || source == nullptr) return;
    const std::uint32_t start = NonNegative(offset);
    if (start >= bank->size || count <= 0) return;
    CopyIn(*bank, start, static_cast<const std::uint8_t*>(source),
           std::min(static_cast<std::uint32_t>(count), bank->size - start));
}

void CopyBankRange(const Bank* source, std::int32_t sourceOffset, Bank* destination, std::int32_t destinationOffset,
                   std::int32_t count) {
    if (source == nullptr || destination == nullptr || count <= 0) return;
    const std::uint32_t from = NonNegative(sourceOffset);
    const std::uint32_t to = NonNegative(destinationOffset);
    if (from >= source->size || to >= destination->size) return;
    std::uint32_t left = std::min({static_cast<std::uint32_t>(count), source->size - from, destination->size - to});

    // Pieces never cross a chunk boundary on either side. Within one bank a destination that
    // starts inside the source range is filled from the back, so every byte is read before it is
    // overwritten; pieces themselves may overlap inside one chunk, hence memmove.
    if (source == destination && to > from && to < from + left) {
        BankPosition s = LocateBankOffset(*source, from + left - 1);
        BankPosition d = LocateBankOffset(*destination, to + left - 1);
        std::uint32_t sourceAvail = s.offset + 1;  // bytes of the chunk up to and including the position
        std::uint32_t destinationAvail = d.offset + 1;
        while (left > 0) {
            const std::uint32_t piece = std::min({sourceAvail, destinationAvail, left});
            std::memmove(destination->chunks[d.chunk] + destinationAvail - piece,
                         source->chunks[s.chunk] + sourceAvail - piece, piece);
            sourceAvail -= piece;
            destinationAvail -= piece;
            left -= piece;
            if (left == 0) break;
            if (sourceAvail == 0) sourceAvail = source->chunkSizes[--s.chunk];
            if (destinationAvail == 0) destinationAvail = destination->chunkSizes[--d.chunk];
        }
        return;
    }

    BankPosition s = LocateBankOffset(*source, from);
    BankPosition d = LocateBankOffset(*destination, to);
    while (left > 0) {
        const std::uint32_t piece =
            std::min({source->chunkSizes[s.chunk] - s.offset, destination->chunkSizes[d.chunk] - d.offset, left});
        std::memmove(destination->chunks[d.chunk] + d.offset, source->chunks[s.chunk] + s.offset, piece);
        s.offset += piece;
        d.offset += piece;
        left -= piece;
        if (s.offset == source->chunkSizes[s.chunk]) {
            ++s.chunk;
            s.offset = 0;
        }
        if (d.offset == destination->chunkSizes[d.chunk]) {
            ++d.chunk;
            d.offset = 0;
        }
    }
}

void DestructBank(Bank* bank) {
    if (bank == nullptr) return;
    bank->header.Release();
    FreeAllChunks(*bank);
    bank->size = 0;
    UnlinkListNode(g_banks, &bank->node, false);
}

void DeleteBank(Bank* bank) {
    if (bank == nullptr) return;
    DestructBank(bank);
    delete bank;
}

void ShutdownBanks() {
    while (g_banks.first) DeleteBank(g_banks.first->owner);
}

void PeekBankBytes(const Bank* bank, std::int64_t offset, void* out, std::size_t count) {
    std::memset(out, 0, count);
    if (bank == nullptr) return;
    const Overlap inside = InsideBank(*bank, offset, count);
    if (inside.length == 0) return;
    CopyOut(*bank, inside.start, static_cast<std::uint8_t*>(out) + (inside.start - offset), inside.length);
}

void PokeBankBytes(Bank* bank, std::int64_t offset, const void* in, std::size_t count) {
    if (bank == nullptr) return;
    const Overlap inside = InsideBank(*bank, offset, count);
    if (inside.length == 0) return;
    CopyIn(*bank, inside.start, static_cast<const std::uint8_t*>(in) + (inside.start - offset), inside.length);
}

std::uint8_t* ContiguousBankBytes(const Bank* bank, std::int32_t offset, std::uint32_t count) {
    if (bank == nullptr || offset < 0 || count > bank->size || static_cast<std::uint32_t>(offset) > bank->size - count)
        return nullptr;
    const BankPosition at = LocateBankOffset(*bank, static_cast<std::uint32_t>(offset));
    if (count > bank->chunkSizes[at.chunk] - at.offset) return nullptr;
    return bank->chunks[at.chunk] + at.offset;
}

void SetBankAllocator(BankAllocator allocator) { g_allocator = allocator; }

}  // namespace orv::services
