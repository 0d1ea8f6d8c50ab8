/*
 * Turns words with one bit mask per channel into 0xAARRGGBB. The constructor works out each mask's
 * shift and largest value and judges the masks as a set, and ToArgb then scales channel by
 * channel.
 */
#include "platform/images/readers/channel_masks.h"

#include <bit>

namespace orv::platform::images {
namespace {

// True when the set bits of `mask` form one run (or there are none).
bool Contiguous(std::uint32_t mask) {
    if (mask == 0) return true;
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    // Adding 1 to a single run of ones clears it: 0x1F & 0x20 is 0, but 0x5 & 0x6 leaves 0x4.
    return (shifted & (shifted + 1)) == 0;
}

}  // namespace

MaskDecoder::MaskDecoder(const ChannelMasks& masks) {
    Channel* channels[] = {&red_, &green_, &blue_, &alpha_};
    const std::uint32_t values[] = {masks.red, masks.green, masks.blue, masks.alpha};
    std::uint32_t seen = 0;
    for (int i = 0; i < 4; ++i) {
        Channel& c = *channels[i];
        c.mask = values[i];
        if (!Contiguous(c.mask) || (seen & c.mask) != 0) valid_ = false;
        seen |= c.mask;
        // `top` stays 0 here, and Scale returns before dividing by it.
        if (c.mask == 0) continue;
        c.shift = std::countr_zero(c.mask);
        c.top = c.mask >> c.shift;
    }
}

std::uint32_t MaskDecoder::Scale(const Channel& channel, std::uint32_t word, std::uint32_t absent) {
    if (channel.mask == 0) return absent;
    const std::uint64_t value = (word & channel.mask) >> channel.shift;
    // Rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint32_t>((value * 255 + channel.top / 2) / channel.top);
}

std::uint32_t MaskDecoder::ToArgb(std::uint32_t word) const {
    return Scale(alpha_, word, 0xFF) << 24 | Scale(red_, word, 0) << 16 | Scale(green_, word, 0) << 8 |
           Scale(blue_, word, 0);
}

}  // namespace orv::platform::images
