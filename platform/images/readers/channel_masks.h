#pragma once
// Pixels stored as words with one bit mask per channel (BMP bit fields, uncompressed DDS files):
// each channel's bits are taken out of the word and scaled to 8 bits.
#include <cstdint>

namespace orv::platform::images {

struct ChannelMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;  // 0: opaque
};

class MaskDecoder {
 public:
    explicit MaskDecoder(const ChannelMasks& masks);
    // False when a mask's bits are not one contiguous run, or masks overlap.
    bool valid() const { return valid_; }
    // The word as 0xAARRGGBB; a channel without a mask reads 0 (alpha: 0xFF).
    std::uint32_t ToArgb(std::uint32_t word) const;

 private:
    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;
        std::uint32_t top = 0;  // the largest value of the channel's bits
    };
    static std::uint32_t Scale(const Channel& channel, std::uint32_t word, std::uint32_t absent);

    Channel red_, green_, blue_, alpha_;
    bool valid_ = true;
};

}  // namespace orv::platform::images
