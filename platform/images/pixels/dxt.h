#pragma once
// DXT block compression: encoding of kBgra8 images into DXT1 or DXT5 blocks (stb_dxt), and
// decoding of DXT1 to DXT5 blocks back into kBgra8. DXT2 and DXT4 decode as DXT3 and DXT5: their
// premultiplied colours are kept as stored.
#include <cstdint>

#include "platform/images/pixels/image.h"

namespace orv::platform::images {

// The 16 pixels of one block, rows from the top, as 0xAARRGGBB words.
void DecodeBlock(PixelFormat format, const std::uint8_t* block, std::uint32_t argb[16]);

// Every level and face of a kBgra8 image as kDxt1 (alpha dropped) or kDxt5 blocks; partial blocks
// at the right and bottom edges repeat the edge pixels. False when the image is not kBgra8, the
// target is another format, or the image is a volume (which block formats do not hold here).
bool CompressImage(const Image& source, PixelFormat target, Image* out);

// Every level and face of a DXT image as kBgra8. False when the image is not block-compressed.
bool DecompressImage(const Image& source, Image* out);

}  // namespace orv::platform::images
