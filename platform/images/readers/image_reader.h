#pragma once
// Reading image files: PNG, JPEG, BMP, TGA and DDS, told apart by their contents. Every reader
// checks each size its header gives against the bytes the file holds and against the caps of
// image.h, and says what is wrong in a text that starts with the format's name ("BMP: ...").
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/images/pixels/image.h"

namespace orv::platform::images {

// Files larger than this are not read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// The format the bytes start like; false when none (TGA, which has no signature, is taken when its
// header's fields are plausible).
bool DetectFileFormat(std::span<const std::uint8_t> bytes, FileFormat* format);
const char* FileFormatName(FileFormat format);

// What the file holds (size, format, levels, kind), from its header only.
bool ReadImageInfo(std::span<const std::uint8_t> bytes, ImageInfo* info, std::string* error);
// The whole image. PNG, JPEG, BMP and TGA files give one kBgra8 level; DDS files give their own
// kind, levels and format (uncompressed DDS pixels become kBgra8, DXT blocks stay blocks).
bool ReadImage(std::span<const std::uint8_t> bytes, Image* image, std::string* error);
// The whole image, read as the format given (one kBgra8 level for every format but DDS); the
// only way to read ICO, CUR, GIF and PCX files.
bool ReadImageAs(FileFormat format, std::span<const std::uint8_t> bytes, Image* image, std::string* error);

// The bytes of the file at `path`; false with the reason when it cannot be read or passes
// kMaxFileBytes.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace orv::platform::images
