// Typed reads and writes of streams: bytes, 4-byte little-endian integers and floats, texts ending
// in a zero byte, lines ending in a line feed, and raw memory. The wire carries exactly the bytes
// of the values.
//
// A read never takes part of a value while the stream is open: a value, text or line whose last
// bytes have not arrived yet waits, reading nothing and consuming nothing. Once the socket is
// closed, what is left is consumed as a short value or an unterminated text.
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "base/engine_memory.h"
#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/network.h"
#include "services/network/stream_io.h"

namespace orv::services {
namespace {

void Send(std::uintptr_t stream, const void* data, std::uint32_t count) {
    if (FromHandle<StreamObject>(stream) != nullptr)
        SendStreamBytes(*FromHandle<StreamObject>(stream), data, count, false, 0, 0);
}

void SendLittleEndian(std::uintptr_t stream, std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Send(stream, bytes, 4);
}

// Four bytes as a little-endian value. Fewer than four unread bytes wait on an open stream; on a
// closed one they fill the low bytes of a zero value. Nothing unread gives 0.
std::uint32_t ReadFourBytes(std::uintptr_t stream) {
    StreamObject* s = FromHandle<StreamObject>(stream);
    if (s == nullptr) return 0;
    const std::uint32_t unread = CountStreamBytes(*s);
    if (unread == 0 || (unread < 4 && IsStreamOpen(*s))) return 0;
    std::uint8_t bytes[4] = {};
    if (!ConsumeStreamBytes(*s, bytes, std::min<std::uint32_t>(unread, 4))) return 0;
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// The offset of the first zero byte among the unread bytes, or also of the first line feed;
// nothing when there is none.
std::optional<std::uint32_t> FindTerminator(const Bank& bank, bool lineFeedEnds) {
    std::uint32_t offset = 0;
    for (std::uint32_t chunk = 0; chunk < bank.chunkCount && offset < bank.size; ++chunk) {
        const std::uint32_t span = std::min(bank.chunkSizes[chunk], bank.size - offset);
        const std::uint8_t* start = bank.chunks[chunk];
        const void* zero = std::memchr(start, 0, span);
        std::uint32_t end = zero ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - start) : span;
        if (lineFeedEnds) {
            if (const void* feed = std::memchr(start, '\n', end)) {
                end = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(feed) - start);
                zero = feed;
            }
        }
        if (zero != nullptr) return offset + end;
        offset += span;
    }
    return std::nullopt;
}

// A text up to its terminator, which is consumed with it; a line also consumes one carriage
// return directly after its terminator (one before the line feed stays in the text). No text while
// an open stream lacks the terminator; a closed one gives all it holds.
void ReadText(char** result, std::uintptr_t stream, bool line) {
    StreamObject* s = FromHandle<StreamObject>(stream);
    if (s == nullptr) return;
    const std::uint32_t unread = CountStreamBytes(*s);
    if (unread == 0) return;
    const Bank& bank = *UnreadBank(*s);
    std::uint32_t length = unread;
    std::uint32_t consumed = unread;
    if (const std::optional<std::uint32_t> end = FindTerminator(bank, line)) {
        length = *end;
        consumed = length + 1;
        if (line && consumed < unread) {
            std::uint8_t next = 0;
            PeekBankBytes(&bank, consumed, &next, 1);
            if (next == '\r') ++consumed;
        }
    } else if (IsStreamOpen(*s)) {
        return;
    }
    // The text's block comes first: without the memory for it the bytes stay unread, for a later
    // read. The text, then its end (the terminator, or the line's CR LF), are consumed.
    auto* text = static_cast<char*>(AllocEngineMemory(std::size_t{length} + 1));
    if (text == nullptr) return;
    char end[2];
    const bool read = (length == 0 || ConsumeStreamBytes(*s, text, length)) &&
                      (consumed == length || ConsumeStreamBytes(*s, end, consumed - length));
    if (!read) {
        FreeEngineMemory(text);
        return;
    }
    text[length] = '\0';
    *result = text;
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

void WriteStreamFromPtr(std::uintptr_t stream, void* memory, std::int32_t count) {
    if (count > 0) Send(stream, memory, static_cast<std::uint32_t>(count));
}

// The text and its zero byte; a null text is the empty text.
void WriteStreamString(std::uintptr_t stream, const char* text) {
    text = text::TextOrEmpty(text);
    Send(stream, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// The text and one line feed, without a zero byte, in one send.
void WriteStreamLine(std::uintptr_t stream, const char* text) {
    std::string line = text::TextOrEmpty(text);
    line += '\n';
    Send(stream, line.data(), static_cast<std::uint32_t>(line.size()));
}

void WriteStreamInt(std::uintptr_t stream, std::int32_t value) {
    SendLittleEndian(stream, static_cast<std::uint32_t>(value));
}

void WriteStreamFloat(std::uintptr_t stream, float value) {
    SendLittleEndian(stream, std::bit_cast<std::uint32_t>(value));
}

void WriteStreamByte(std::uintptr_t stream, std::int32_t value) {
    const auto byte = static_cast<std::uint8_t>(value);
    Send(stream, &byte, 1);
}

// As many of `count` bytes (taken unsigned) as are unread.
void ReadStreamToPtr(std::uintptr_t stream, void* memory, std::int32_t count) {
    StreamObject* s = FromHandle<StreamObject>(stream);
    if (s == nullptr) return;
    const std::uint32_t n = std::min(static_cast<std::uint32_t>(count), CountStreamBytes(*s));
    if (n > 0) ConsumeStreamBytes(*s, memory, n);
}

void ReadStreamString(char** result, std::uintptr_t stream) { ReadText(result, stream, false); }

void ReadStreamLine(char** result, std::uintptr_t stream) { ReadText(result, stream, true); }

std::int32_t ReadStreamInt(std::uintptr_t stream) { return static_cast<std::int32_t>(ReadFourBytes(stream)); }

float ReadStreamFloat(std::uintptr_t stream) { return std::bit_cast<float>(ReadFourBytes(stream)); }

std::int32_t ReadStreamByte(std::uintptr_t stream) {
    StreamObject* s = FromHandle<StreamObject>(stream);
    std::uint8_t byte = 0;
    if (s == nullptr || CountStreamBytes(*s) == 0 || !ConsumeStreamBytes(*s, &byte, 1)) return 0;
    return byte;
}

}  // namespace orv::cmd
