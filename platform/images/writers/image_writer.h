#pragma once
// Writing image files: BMP (24 bits), PNG (RGB, or RGBA when the image carries alpha), JPEG, TGA
// (24 or 32 bits), PCX (8 bits in 3 or 4 planes, run-length encoded) and ICO (one 32-bit image with
// its mask). Each takes a single-level kBgra8 2D image; GIF, DDS and CUR files are not written.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/pixels/image.h"

namespace orv::platform::images {

// The bytes of the file; false with the reason for a format that is not written, an image that is
// not one kBgra8 level, or a size the format cannot hold (an icon is at most 256 on a side).
bool EncodeImage(FileFormat format, const Image& image, std::vector<std::uint8_t>* bytes, std::string* error,
                 int jpegQuality = 90);

// The bytes as the whole file at `path` (written next to it and renamed over it); false with the
// reason when that fails.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error);

// The start of an icon file of one uncompressed image: the directory, its one entry (the image
// at offset 22, `imageBytes` long) and the image's 40-byte info header, whose height counts the
// colour and the mask rows.
std::vector<std::uint8_t> IconFileHeader(int width, int height, int bits, std::uint32_t imageBytes);

// The encoders behind EncodeImage; the image is checked already.
bool EncodePng(const Image& image, std::vector<std::uint8_t>* bytes, std::string* error);
bool EncodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace orv::platform::images
