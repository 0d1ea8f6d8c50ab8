#pragma once
// Reads the movie format's fields from a byte range: little-endian integers, bit fields read from
// the most significant bit of each byte, and the records built from them. A read past the end
// gives zeros and marks the reader failed, so that a parser checks once at the end of a record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/swf/swf_types.h"

namespace orv::platform::swf {

class BitReader {
 public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Failed() const { return failed_; }
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    const std::uint8_t* Here() const { return data_ + pos_; }
    void Skip(std::size_t count);

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    float F32();
    double F64();  // the format's double: two 32-bit halves, the high one first
    // A zero-terminated string (the terminator is read, not kept).
    std::string String();

    // Bit fields; byte-aligned reads first drop the partial byte.
    void Align() { bitCount_ = 0; }
    std::uint32_t UBits(int count);
    std::int32_t SBits(int count);
    double FBits(int count);  // signed 16.16 fixed point

    Rect ReadRect();
    Matrix ReadMatrix();
    ColorTransform ReadColorTransform(bool withAlpha);
    Rgba ReadRgb();
    Rgba ReadRgba();

 private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::uint8_t bits_ = 0;
    int bitCount_ = 0;
    bool failed_ = false;
};

}  // namespace orv::platform::swf
