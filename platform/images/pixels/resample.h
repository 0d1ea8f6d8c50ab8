#pragma once
// Box filtering of kBgra8 images: scaling to another size and building mip chains. Each
// destination pixel is the average of the source area it covers, channel by channel (so a 2:1
// step averages 2 x 2 pixels, or 2 x 2 x 2 in a volume).
#include "platform/images/pixels/image.h"

namespace orv::platform::images {

// Scales level 0 of every face to width x height x depth and drops the other levels. False
// (nothing changed) when the image is not kBgra8 or a size is out of range.
bool ResizeImage(Image* image, int width, int height, int depth = 1);

// Replaces every level below level 0 with `levels` - 1 levels, each filtered from the one above
// (levels 0: the full chain). False (nothing changed) when the image is not kBgra8 or the chain is
// shorter than `levels`.
bool BuildMipChain(Image* image, int levels);

}  // namespace orv::platform::images
