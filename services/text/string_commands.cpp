// The text commands: cutting, searching, replacing, inserting, case mapping, trimming, padding,
// repeating, length and single characters. Texts are zero-terminated bytes, one byte per
// character, with no code page; positions are 0-based byte offsets (Instr's result is 1-based).
// Positions and lengths outside the text are clamped, never reported. A result that is empty is
// handed over as the empty text, so a string that lent its cell for the result becomes empty
// rather than keeping its old text.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/text_result.h"
#include "gen/commands/text.h"

namespace orv::services {
namespace {

using text::GiveText;
using text::NewTextResult;
using text::TextOrEmpty;

// The longest text a command makes: its length must be a 32-bit integer, as Len reports it.
constexpr std::uint64_t kMaxTextLength = 0x7FFFFFFF;

// The 0-based offset of the first occurrence of `find` at or after `start`, or -1. An empty find
// text is never found.
std::int64_t FindFrom(const char* text, std::size_t length, const char* find, std::size_t findLength,
                      std::int64_t start) {
    if (start < 0) start = 0;
    if (length == 0 || findLength == 0 || static_cast<std::uint64_t>(start) + findLength > length) return -1;
    for (std::size_t p = static_cast<std::size_t>(start); p + findLength <= length; ++p)
        if (std::memcmp(text + p, find, findLength) == 0) return static_cast<std::int64_t>(p);
    return -1;
}

// Blank bytes are the control characters and the space (1..32); bytes from 128 up are characters
// of the text's code page and are kept.
bool IsBlank(unsigned char byte) { return byte <= 32; }

template <typename Map>
void MapBytes(char** result, const char* source, Map map) {
    source = TextOrEmpty(source);
    const std::size_t length = std::strlen(source);
    if (char* block = NewTextResult(result, length))
        for (std::size_t i = 0; i < length; ++i)
            block[i] = static_cast<char>(map(static_cast<unsigned char>(source[i])));
}

// The padded text of LSet (text first) and RSet (text last), exactly `width` bytes.
void Pad(char** result, const char* source, std::int32_t width, bool textFirst) {
    source = TextOrEmpty(source);
    const std::size_t size = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t length = std::strlen(source);
    const std::size_t kept = std::min(length, size);
    char* block = NewTextResult(result, size);
    if (block == nullptr) return;
    if (textFirst) {
        std::memcpy(block, source, kept);
        std::memset(block + kept, ' ', size - kept);
    } else {
        std::memset(block, ' ', size - kept);
        std::memcpy(block + size - kept, source + length - kept, kept);
    }
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

void Left(char** result, const char* source, std::int32_t count) {
    source = TextOrEmpty(source);
    const std::size_t length = std::strlen(source);
    GiveText(result, source, count > 0 ? std::min(length, static_cast<std::size_t>(count)) : 0);
}

void Right(char** result, const char* source, std::int32_t count) {
    source = TextOrEmpty(source);
    const std::size_t length = std::strlen(source);
    const std::size_t kept = count > 0 ? std::min(length, static_cast<std::size_t>(count)) : 0;
    GiveText(result, source + length - kept, kept);
}

// From start (negative counts as 0) up to start + count, the sum taken in 64 bits so that any large
// count reaches the end of the text.
void Mid(char** result, const char* source, std::int32_t start, std::int32_t count) {
    source = TextOrEmpty(source);
    const std::int64_t length = static_cast<std::int64_t>(std::strlen(source));
    const std::int64_t from = std::max<std::int64_t>(start, 0);
    if (count <= 0 || from >= length) return GiveText(result, source, 0);
    const std::int64_t to = std::min(length, from + count);
    GiveText(result, source + from, static_cast<std::size_t>(to - from));
}

std::int32_t Instr(const char* source, const char* find, std::int32_t start) {
    source = TextOrEmpty(source);
    find = TextOrEmpty(find);
    const std::int64_t at = FindFrom(source, std::strlen(source), find, std::strlen(find), start);
    return static_cast<std::int32_t>(at + 1);
}

// Every occurrence of find at or after start is replaced; the search goes on after each match, so
// matches never overlap and a replacement is never searched again. The result's length is counted
// first, so the text is built in one block.
void Replace(char** result, const char* source, const char* find, const char* replacement, std::int32_t start) {
    source = TextOrEmpty(source);
    find = TextOrEmpty(find);
    replacement = TextOrEmpty(replacement);
    const std::size_t length = std::strlen(source);
    const std::size_t findLength = std::strlen(find);
    const std::size_t replacementLength = std::strlen(replacement);

    std::uint64_t total = length;
    for (std::int64_t at = FindFrom(source, length, find, findLength, start); at >= 0;
         at = FindFrom(source, length, find, findLength, at + static_cast<std::int64_t>(findLength)))
        total = total - findLength + replacementLength;
    if (total > kMaxTextLength) return;

    char* block = NewTextResult(result, static_cast<std::size_t>(total));
    if (block == nullptr) return;
    std::size_t copied = 0;
    char* out = block;
    for (std::int64_t at = FindFrom(source, length, find, findLength, start); at >= 0;
         at = FindFrom(source, length, find, findLength, at + static_cast<std::int64_t>(findLength))) {
        const auto match = static_cast<std::size_t>(at);
        std::memcpy(out, source + copied, match - copied);
        out += match - copied;
        std::memcpy(out, replacement, replacementLength);
        out += replacementLength;
        copied = match + findLength;
    }
    std::memcpy(out, source + copied, length - copied);
}

void Insert(char** result, const char* source, const char* insertion, std::int32_t position) {
    source = TextOrEmpty(source);
    insertion = TextOrEmpty(insertion);
    const std::size_t length = std::strlen(source);
    const std::size_t insertionLength = std::strlen(insertion);
    if (std::uint64_t{length} + insertionLength > kMaxTextLength) return;
    const std::size_t at = position > 0 ? std::min(length, static_cast<std::size_t>(position)) : 0;
    char* block = NewTextResult(result, length + insertionLength);
    if (block == nullptr) return;
    std::memcpy(block, source, at);
    std::memcpy(block + at, insertion, insertionLength);
    std::memcpy(block + at + insertionLength, source + at, length - at);
}

void Upper(char** result, const char* source) {
    MapBytes(result, source, [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; });
}

void Lower(char** result, const char* source) {
    MapBytes(result, source, [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
}

void Trim(char** result, const char* source) {
    source = TextOrEmpty(source);
    std::size_t from = 0;
    std::size_t to = std::strlen(source);
    while (from < to && IsBlank(static_cast<unsigned char>(source[from]))) ++from;
    while (to > from && IsBlank(static_cast<unsigned char>(source[to - 1]))) --to;
    GiveText(result, source + from, to - from);
}

void LSet(char** result, const char* source, std::int32_t width) { Pad(result, source, width, true); }

void RSet(char** result, const char* source, std::int32_t width) { Pad(result, source, width, false); }

std::int32_t Len(const char* source) {
    return static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(TextOrEmpty(source)), kMaxTextLength));
}

// A count below 1 counts as 1; a result longer than a 32-bit length gives no text.
void StringRepeat(char** result, const char* source, std::int32_t count) {
    source = TextOrEmpty(source);
    const std::size_t length = std::strlen(source);
    const std::uint64_t times = count < 1 ? 1 : static_cast<std::uint64_t>(count);
    if (length != 0 && times > kMaxTextLength / length) return;
    char* block = NewTextResult(result, static_cast<std::size_t>(times * length));
    if (block == nullptr) return;
    for (std::uint64_t i = 0; i < times; ++i) std::memcpy(block + i * length, source, length);
}

// The low byte of value, then the terminating 0; a multiple of 256 therefore reads as the empty
// text.
void Chr(char** result, std::int32_t value) {
    if (char* block = NewTextResult(result, 1)) block[0] = static_cast<char>(value & 0xFF);
}

}  // namespace orv::cmd
