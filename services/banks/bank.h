#pragma once
// Banks: the engine's growable byte stores (handle type "memory"). A bank is a list of separately
// allocated chunks rather than one block, so growing it never copies its contents and never needs
// one huge allocation: each growth step appends chunks of 512 KB and one last chunk of 1 KB to
// 512 KB for the remainder; shrinking frees the chunks past the one that holds the new end. Every
// read and write is bounded by the bank's size; bytes past it read as 0 and are never written.
//
// Programs use banks through the bank commands; other subsystems (files, streams, meshes) use the
// same record as a growable array through NewBank, ResizeBank, ReadBankBytes, WriteBankBytes,
// CopyBankRange and DeleteBank. Banks carry no lock: commands reach them under the command lock
// when the program runs threads, and internal users own their banks.
#include <cstddef>
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::services {

// Size of every chunk of a growth step but its last, and the least size of that last chunk.
inline constexpr std::uint32_t kBankChunkSize = 0x80000;  // 524,288
inline constexpr std::uint32_t kBankMinLastChunk = 1024;

struct Bank {
    Bank() = default;

    host::ObjectHeader header{host::HandleType::Memory, this};  // tag 20 and self; tag 0 and null once destructed
    ListNode<Bank> node;                                        // link in the list of every bank
    std::uint32_t size = 0;                                     // logical size; bounds every read and write
    std::uint32_t chunkCount = 0;
    std::uint32_t capacity = 0;           // sum of the chunk sizes, never below size
    std::uint32_t* chunkSizes = nullptr;  // chunkCount entries; null when there are no chunks
    std::uint8_t** chunks = nullptr;      // chunkCount blocks; null when there are no chunks
    // The bank offset of each chunk's first byte: chunkCount entries kept in chunkSizes' block,
    // right after the sizes, so that a chunk is found without summing the sizes before it.
    std::uint32_t* chunkStarts = nullptr;
};

// Where a bank offset lies: the chunk, and the offset inside it.
struct BankPosition {
    std::uint32_t chunk;
    std::uint32_t offset;
};

// The chunk that holds the byte at `offset`, which must be below the capacity. Every chunk is at
// most 512 KB, so that chunk is never before chunk offset / 512 KB, and in a bank that grew in one
// step it is exactly that one: a division. A bank that grew in several steps holds shorter chunks
// between its runs of 512 KB ones, and the rest of the start table is searched by halves.
BankPosition LocateBankOffset(const Bank& bank, std::uint32_t offset);

// Every bank in the order of creation.
const IntrusiveList<Bank>& Banks();

// A new bank of `size` bytes (a negative size counts as 0), all zero, at the end of the bank list.
// Null when memory runs out.
Bank* NewBank(std::int32_t size);

// Sets the bank's size (a negative size counts as 0). Growth appends zeroed chunks and copies no
// contents; growth within the capacity only moves the size, so bytes that a shrink left in the
// chunks show again. When memory runs out the bank keeps its chunks and its size: callers compare
// `size` with what they asked for.
void ResizeBank(Bank* bank, std::int32_t newSize);

// Copies up to `count` bytes between the bank at `offset` and the caller's memory, clamped to the
// bank's size (a negative offset counts as 0; nothing happens at or past the end, for a count of 0
// or less, or for null memory). Writing never grows the bank.
void ReadBankBytes(const Bank* bank, void* destination, std::int32_t offset, std::int32_t count);
void WriteBankBytes(Bank* bank, const void* source, std::int32_t offset, std::int32_t count);

// Copies up to `count` bytes from one bank to another (or within one bank), clamped to both sizes;
// negative offsets count as 0; a null destination or a count of 0 or less does nothing. Within one
// bank the result is that of moving the bytes, whichever way the ranges overlap.
void CopyBankRange(const Bank* source, std::int32_t sourceOffset, Bank* destination, std::int32_t destinationOffset,
                   std::int32_t count);

// Ends the bank's life as a handle (tag 0, self null), frees its chunks and tables and takes it
// out of the bank list; the record itself stays for its owner to free.
void DestructBank(Bank* bank);

// DestructBank and frees the record. Null does nothing.
void DeleteBank(Bank* bank);

// The shutdown step: frees every bank still in the list.
void ShutdownBanks();

// Reads `count` bytes at `offset` into `out`, a byte outside the bank reading as 0; writes the
// bytes of `in` at `offset`, skipping every byte outside the bank. Offsets count as whole numbers,
// so a range that starts before 0 or runs past the end still reaches the bytes inside the bank.
void PeekBankBytes(const Bank* bank, std::int64_t offset, void* out, std::size_t count);
void PokeBankBytes(Bank* bank, std::int64_t offset, const void* in, std::size_t count);

// The address of the `count` bytes at `offset` when all of them lie inside the bank and inside
// one chunk, else null: the short way for a single value, which the byte-wise forms above cover
// for every other case.
std::uint8_t* ContiguousBankBytes(const Bank* bank, std::int32_t offset, std::uint32_t count);

// Replaces the allocator of chunks and tables (a calloc-like function; null restores calloc), so
// that tests can make memory run out at a chosen allocation.
using BankAllocator = void* (*)(std::size_t count, std::size_t size);
void SetBankAllocator(BankAllocator allocator);

}  // namespace orv::services
