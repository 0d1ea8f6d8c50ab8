// Hexadecimal and binary digit texts of integers, floats, shorts, bytes and byte texts, and back.
// Hexadecimal texts hold a value's bytes in memory order (lowest byte first, two upper-case digits
// per byte, high nibble first); binary texts hold its bits in numeric order (most significant bit
// first). Each family reads its own layout, so a value goes through it unchanged. Readers pad a
// short text with "0"s in front and ignore characters past the value's digits.

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/text_result.h"
#include "gen/commands/text.h"

namespace orv::services {
namespace {

using text::NewTextResult;
using text::TextOrEmpty;

// The longest text a command makes: its length must be a 32-bit integer.
constexpr std::uint64_t kMaxTextLength = 0x7FFFFFFF;

void WriteHexByte(char* out, std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 0xF];
}

void WriteBinByte(char* out, std::uint8_t byte) {
    for (int i = 0; i < 8; ++i) out[i] = (byte & (0x80 >> i)) ? '1' : '0';
}

// Two characters, each "0".."9" or "A".."F" multiplying the value so far by 16 and adding its
// own; any other character (lower case and the terminating 0 included) stops the pair.
std::uint8_t ReadHexPair(const char* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 2; ++i) {
        const char c = in[i];
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
        else
            break;
    }
    return static_cast<std::uint8_t>(value);
}

// Eight characters; the one at position i adds 128 >> i when it is "1". Reading stops at the
// text's end.
std::uint8_t ReadBinGroup(const char* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 8 && in[i] != '\0'; ++i)
        if (in[i] == '1') value |= 0x80u >> i;
    return static_cast<std::uint8_t>(value);
}

// The first `width` characters of the text with "0"s put in front of a shorter text.
template <std::size_t Width>
struct Padded {
    explicit Padded(const char* text) {
        text = TextOrEmpty(text);
        const std::size_t length = strnlen(text, Width);
        std::memset(chars, '0', Width - length);
        std::memcpy(chars + Width - length, text, length);
        chars[Width] = '\0';
    }
    char chars[Width + 1];
};

// Hexadecimal digits of the low `Count` bytes of value, lowest byte first.
template <std::size_t Count>
void HexValue(char** result, std::uint32_t value) {
    if (char* block = NewTextResult(result, 2 * Count))
        for (std::size_t i = 0; i < Count; ++i)
            WriteHexByte(block + 2 * i, static_cast<std::uint8_t>(value >> (8 * i)));
}

// Binary digits of the low `Count` bytes of value, most significant first.
template <std::size_t Count>
void BinValue(char** result, std::uint32_t value) {
    if (char* block = NewTextResult(result, 8 * Count))
        for (std::size_t i = 0; i < Count; ++i)
            WriteBinByte(block + 8 * i, static_cast<std::uint8_t>(value >> (8 * (Count - 1 - i))));
}

template <std::size_t Count>
std::uint32_t HexToValue(const char* text) {
    const Padded<2 * Count> digits(text);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < Count; ++i) value |= std::uint32_t{ReadHexPair(digits.chars + 2 * i)} << (8 * i);
    return value;
}

template <std::size_t Count>
std::uint32_t BinToValue(const char* text) {
    const Padded<8 * Count> digits(text);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < Count; ++i)
        value |= std::uint32_t{ReadBinGroup(digits.chars + 8 * i)} << (8 * (Count - 1 - i));
    return value;
}

// The digits of every byte of a text, `Digits` per byte; no text when that length is too long.
template <std::size_t Digits, void (*Write)(char*, std::uint8_t)>
void DigitsOfText(char** result, const char* source) {
    source = TextOrEmpty(source);
    const std::size_t length = std::strlen(source);
    if (std::uint64_t{length} * Digits > kMaxTextLength) return;
    if (char* block = NewTextResult(result, length * Digits))
        for (std::size_t i = 0; i < length; ++i) Write(block + Digits * i, static_cast<std::uint8_t>(source[i]));
}

// One byte per complete group of `Digits` characters; a last incomplete group is ignored.
template <std::size_t Digits, std::uint8_t (*Read)(const char*)>
void TextOfDigits(char** result, const char* source) {
    source = TextOrEmpty(source);
    const std::size_t count = std::strlen(source) / Digits;
    if (char* block = NewTextResult(result, count))
        for (std::size_t i = 0; i < count; ++i) block[i] = static_cast<char>(Read(source + Digits * i));
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

void HexInt(char** result, std::int32_t value) { HexValue<4>(result, static_cast<std::uint32_t>(value)); }
void HexFloat(char** result, float value) { HexValue<4>(result, std::bit_cast<std::uint32_t>(value)); }
void HexShort(char** result, std::int32_t value) { HexValue<2>(result, static_cast<std::uint32_t>(value)); }
void HexByte(char** result, std::int32_t value) { HexValue<1>(result, static_cast<std::uint32_t>(value)); }
void HexString(char** result, const char* source) { DigitsOfText<2, WriteHexByte>(result, source); }

std::int32_t IntFromHex(const char* text) { return static_cast<std::int32_t>(HexToValue<4>(text)); }
float FloatFromHex(const char* text) { return std::bit_cast<float>(HexToValue<4>(text)); }
std::int32_t ShortFromHex(const char* text) { return static_cast<std::int16_t>(HexToValue<2>(text)); }
std::int32_t ByteFromHex(const char* text) { return static_cast<std::int32_t>(HexToValue<1>(text)); }
void StringFromHex(char** result, const char* text) { TextOfDigits<2, ReadHexPair>(result, text); }

void BinInt(char** result, std::int32_t value) { BinValue<4>(result, static_cast<std::uint32_t>(value)); }
void BinFloat(char** result, float value) { BinValue<4>(result, std::bit_cast<std::uint32_t>(value)); }
void BinShort(char** result, std::int32_t value) { BinValue<2>(result, static_cast<std::uint32_t>(value)); }
void BinByte(char** result, std::int32_t value) { BinValue<1>(result, static_cast<std::uint32_t>(value)); }
void BinString(char** result, const char* source) { DigitsOfText<8, WriteBinByte>(result, source); }

std::int32_t IntFromBin(const char* text) { return static_cast<std::int32_t>(BinToValue<4>(text)); }
float FloatFromBin(const char* text) { return std::bit_cast<float>(BinToValue<4>(text)); }
std::int32_t ShortFromBin(const char* text) { return static_cast<std::int16_t>(BinToValue<2>(text)); }
std::int32_t ByteFromBin(const char* text) { return static_cast<std::int32_t>(BinToValue<1>(text)); }
void StringFromBin(char** result, const char* text) { TextOfDigits<8, ReadBinGroup>(result, text); }

}  // namespace orv::cmd
