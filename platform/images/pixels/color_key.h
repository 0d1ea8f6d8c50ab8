#pragma once
// The colour key of texture loading: every pixel of one 32-bit colour becomes transparent black.
#include <cstddef>
#include <cstdint>

#include "platform/images/pixels/image.h"

namespace orv::platform::images {

// Replaces every pixel equal to `argb` (all four channels) in every level and face of a kBgra8
// image with 0x00000000; how many were replaced. Does nothing to other formats (answers 0).
std::size_t ApplyColorKey(Image* image, std::uint32_t argb);

}  // namespace orv::platform::images
