// The bank commands. A bank handle is the Bank's address; the validating entries have checked it
// before the bare entry runs, and the bare entries take a null bank as an empty one. Offsets and
// counts outside the bank are clamped or skipped, never reported. Multi-byte values are
// little-endian, and each byte of a value is bounded by the bank's size by itself, so a value that
// straddles either end of the bank reads its outside bytes as 0 and writes only its inside bytes.

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/engine_memory.h"
#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/banks.h"
#include "services/banks/bank.h"

namespace orv::services {
namespace {

// A value's bytes are copied in one piece when they lie in one chunk, else byte-wise with the
// bytes outside the bank skipped.
template <std::size_t Count>
std::uint32_t PeekLittleEndian(std::uintptr_t bank, std::int32_t offset) {
    std::uint8_t bytes[Count];
    if (const std::uint8_t* at = ContiguousBankBytes(FromHandle<Bank>(bank), offset, Count))
        std::memcpy(bytes, at, Count);
    else
        PeekBankBytes(FromHandle<Bank>(bank), offset, bytes, Count);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < Count; ++i) value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

template <std::size_t Count>
void PokeLittleEndian(std::uintptr_t bank, std::uint32_t value, std::int32_t offset) {
    std::uint8_t bytes[Count];
    for (std::size_t i = 0; i < Count; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    if (std::uint8_t* at = ContiguousBankBytes(FromHandle<Bank>(bank), offset, Count))
        std::memcpy(at, bytes, Count);
    else
        PokeBankBytes(FromHandle<Bank>(bank), offset, bytes, Count);
}

// Length of the text that starts at `offset`: up to its zero byte or the end of the bank.
std::uint32_t TextLengthAt(const Bank& bank, std::uint32_t offset) {
    std::uint32_t length = 0;
    auto [chunk, inChunk] = LocateBankOffset(bank, offset);
    std::uint32_t left = bank.size - offset;
    while (left > 0) {
        const std::uint32_t span = std::min(left, bank.chunkSizes[chunk] - inChunk);
        const auto* start = bank.chunks[chunk] + inChunk;
        if (const void* zero = std::memchr(start, 0, span))
            return length + static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - start);
        length += span;
        left -= span;
        ++chunk;
        inChunk = 0;
    }
    return length;
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

std::uintptr_t MakeBank(std::int32_t size) { return reinterpret_cast<std::uintptr_t>(NewBank(size)); }

void KillBank(std::uintptr_t bank) { DeleteBank(FromHandle<Bank>(bank)); }

void SetBankSize(std::uintptr_t bank, std::int32_t size) { ResizeBank(FromHandle<Bank>(bank), size); }

std::int32_t GetBankSize(std::uintptr_t bank) {
    return bank ? static_cast<std::int32_t>(FromHandle<Bank>(bank)->size) : 0;
}

void CopyBank(std::uintptr_t source, std::int32_t sourceOffset, std::uintptr_t destination,
              std::int32_t destinationOffset, std::int32_t count) {
    CopyBankRange(FromHandle<Bank>(source), sourceOffset, FromHandle<Bank>(destination), destinationOffset, count);
}

std::int32_t PeekByte(std::uintptr_t bank, std::int32_t offset) {
    return static_cast<std::int32_t>(PeekLittleEndian<1>(bank, offset));
}

std::int32_t PeekShort(std::uintptr_t bank, std::int32_t offset) {
    return static_cast<std::int16_t>(PeekLittleEndian<2>(bank, offset));
}

std::int32_t PeekInt(std::uintptr_t bank, std::int32_t offset) {
    return static_cast<std::int32_t>(PeekLittleEndian<4>(bank, offset));
}

float PeekFloat(std::uintptr_t bank, std::int32_t offset) {
    return std::bit_cast<float>(PeekLittleEndian<4>(bank, offset));
}

void PeekString(char** result, std::uintptr_t bank, std::int32_t offset) {
    if (result == nullptr) return;
    const Bank* b = FromHandle<Bank>(bank);
    const bool inside = b != nullptr && offset >= 0 && static_cast<std::uint32_t>(offset) < b->size;
    const std::uint32_t length = inside ? TextLengthAt(*b, static_cast<std::uint32_t>(offset)) : 0;
    char* text = text::NewTextResult(result, length);
    if (text != nullptr && length > 0) ReadBankBytes(b, text, offset, static_cast<std::int32_t>(length));
}

void PokeByte(std::uintptr_t bank, std::int32_t value, std::int32_t offset) {
    PokeLittleEndian<1>(bank, static_cast<std::uint32_t>(value), offset);
}

void PokeShort(std::uintptr_t bank, std::int32_t value, std::int32_t offset) {
    PokeLittleEndian<2>(bank, static_cast<std::uint32_t>(value), offset);
}

void PokeInt(std::uintptr_t bank, std::int32_t value, std::int32_t offset) {
    PokeLittleEndian<4>(bank, static_cast<std::uint32_t>(value), offset);
}

void PokeFloat(std::uintptr_t bank, float value, std::int32_t offset) {
    PokeLittleEndian<4>(bank, std::bit_cast<std::uint32_t>(value), offset);
}

// The text's bytes and its terminating zero; a null text is the empty text.
void PokeString(std::uintptr_t bank, const char* text, std::int32_t offset) {
    if (text == nullptr) text = "";
    PokeBankBytes(FromHandle<Bank>(bank), offset, text, std::strlen(text) + 1);
}

void CopyBankToPtr(std::uintptr_t bank, void* memory, std::int32_t offset, std::int32_t count) {
    ReadBankBytes(FromHandle<Bank>(bank), memory, offset, count);
}

void CopyPtrToBank(std::uintptr_t bank, void* memory, std::int32_t offset, std::int32_t count) {
    WriteBankBytes(FromHandle<Bank>(bank), memory, offset, count);
}

}  // namespace orv::cmd
