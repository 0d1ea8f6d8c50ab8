/*
 * Decodes numbers, strings, bit fields and small records by moving one position through a byte
 * range it does not copy. The byte-aligned reads are all built on U8 or share its position, while
 * UBits feeds the signed, fixed-point and record reads. Bits left over from the last byte fetched
 * by UBits stay usable until Align drops them. The failed flag is set but never cleared, so one
 * check after a record covers all the reads in it.
 */
#include "platform/swf/bit_reader.h"

#include <cstring>

namespace orv::platform::swf {

void BitReader::Skip(std::size_t count) {
    Align();
    // Comparing with what remains, instead of adding first, keeps a huge count from wrapping the
    // position.
    if (count > Remaining()) {
        pos_ = size_;
        failed_ = true;
    } else {
        pos_ += count;
    }
}

std::uint8_t BitReader::U8() {
    Align();
    if (pos_ >= size_) {
        failed_ = true;
        return 0;
    }
    return data_[pos_++];
}

std::uint16_t BitReader::U16() {
    const std::uint16_t low = U8();
    // The low byte is read in a statement of its own because the operands of | have no fixed
    // evaluation order: bytes 34 12 must give 0x1234.
    return static_cast<std::uint16_t>(low | (U8() << 8));
}

std::uint32_t BitReader::U32() {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
}

float BitReader::F32() {
    const std::uint32_t bits = U32();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double BitReader::F64() {
    const std::uint64_t high = U32();
    const std::uint64_t bits = (high << 32) | U32();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string BitReader::String() {
    Align();
    std::string text;
    while (pos_ < size_ && data_[pos_] != 0) text.push_back(static_cast<char>(data_[pos_++]));
    if (pos_ >= size_) {
        failed_ = true;
        return text;
    }
    ++pos_;
    return text;
}

std::uint32_t BitReader::UBits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // A new byte is fetched only when the last one is used up, so fields cross byte borders:
        // after a 5-bit field, a 6-bit one takes 3 bits from the same byte and 3 from the next.
        if (bitCount_ == 0) {
            if (pos_ >= size_) {
                failed_ = true;
                return 0;
            }
            bits_ = data_[pos_++];
            bitCount_ = 8;
        }
        --bitCount_;
        value = (value << 1) | ((bits_ >> bitCount_) & 1u);
    }
    return value;
}

std::int32_t BitReader::SBits(int count) {
    if (count <= 0) return 0;
    const std::uint32_t raw = UBits(count);
    if (count >= 32) return static_cast<std::int32_t>(raw);
    const std::uint32_t sign = 1u << (count - 1);
    // Extends the sign: with 5 bits, raw 31 gives (31 ^ 16) - 16 = -1, and raw 15 gives 31 - 16 =
    // 15.
    return static_cast<std::int32_t>((raw ^ sign)) - static_cast<std::int32_t>(sign);
}

double BitReader::FBits(int count) { return SBits(count) / 65536.0; }

Rect BitReader::ReadRect() {
    Align();
    const int bits = static_cast<int>(UBits(5));
    Rect rect;
    rect.xMin = SBits(bits);
    rect.xMax = SBits(bits);
    rect.yMin = SBits(bits);
    rect.yMax = SBits(bits);
    Align();
    return rect;
}

Matrix BitReader::ReadMatrix() {
    Align();
    Matrix m;
    // Each pair has its own presence bit and bit width; an absent pair keeps the defaults of
    // Matrix.
    if (UBits(1) != 0) {
        const int bits = static_cast<int>(UBits(5));
        m.a = FBits(bits);
        m.d = FBits(bits);
    }
    if (UBits(1) != 0) {
        const int bits = static_cast<int>(UBits(5));
        m.b = FBits(bits);
        m.c = FBits(bits);
    }
    const int bits = static_cast<int>(UBits(5));
    m.tx = SBits(bits);
    m.ty = SBits(bits);
    Align();
    return m;
}

ColorTransform BitReader::ReadColorTransform(bool withAlpha) {
    Align();
    const bool hasAdd = UBits(1) != 0;
    const bool hasMult = UBits(1) != 0;
    const int bits = static_cast<int>(UBits(4));
    ColorTransform cx;
    // The add flag comes first in the stream, yet the multipliers are stored before the added
    // values.
    if (hasMult) {
        cx.rm = SBits(bits) / 256.0;
        cx.gm = SBits(bits) / 256.0;
        cx.bm = SBits(bits) / 256.0;
        if (withAlpha) cx.am = SBits(bits) / 256.0;
    }
    if (hasAdd) {
        cx.ra = SBits(bits);
        cx.ga = SBits(bits);
        cx.ba = SBits(bits);
        if (withAlpha) cx.aa = SBits(bits);
    }
    Align();
    return cx;
}

Rgba BitReader::ReadRgb() {
    Rgba c;
    c.r = U8();
    c.g = U8();
    c.b = U8();
    return c;
}

Rgba BitReader::ReadRgba() {
    Rgba c = ReadRgb();
    c.a = U8();
    return c;
}

}  // namespace orv::platform::swf
