#pragma once
// The readers of each file format, behind image_reader.h. Each takes the whole file, checks every
// size of its header against the bytes it holds, and fills image->info; with `pixels` it also
// decodes every level. On failure it writes the reason (without the format's name) to *error.
#include <cstdint>
#include <span>
#include <string>

#include "platform/images/pixels/image.h"

namespace orv::platform::images {

using ByteSpan = std::span<const std::uint8_t>;

bool ReadPng(ByteSpan bytes, bool pixels, Image* image, std::string* error);
bool ReadJpeg(ByteSpan bytes, bool pixels, Image* image, std::string* error);
bool ReadBmp(ByteSpan bytes, bool pixels, Image* image, std::string* error);
bool ReadTga(ByteSpan bytes, bool pixels, Image* image, std::string* error);
bool ReadDds(ByteSpan bytes, bool pixels, Image* image, std::string* error);
// The first picture of an icon or cursor file; its mask becomes alpha 0.
bool ReadIco(ByteSpan bytes, bool pixels, Image* image, std::string* error);
// The first frame of a GIF file; its transparent index becomes alpha 0.
bool ReadGif(ByteSpan bytes, bool pixels, Image* image, std::string* error);
bool ReadPcx(ByteSpan bytes, bool pixels, Image* image, std::string* error);

// Little-endian words at `offset`; the caller has checked that they lie inside `bytes`.
inline std::uint16_t Le16(ByteSpan bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
inline std::uint32_t Le32(ByteSpan bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Stores a 0xAARRGGBB word as the bytes B, G, R, A.
inline void PutArgb(std::uint8_t* out, std::uint32_t argb) {
    out[0] = static_cast<std::uint8_t>(argb);
    out[1] = static_cast<std::uint8_t>(argb >> 8);
    out[2] = static_cast<std::uint8_t>(argb >> 16);
    out[3] = static_cast<std::uint8_t>(argb >> 24);
}

// What a reader built on a C library (libpng, libjpeg) hands to that library's callbacks.
struct ReaderJob {
    ReaderJob(ByteSpan bytes, bool pixels, Image* image, std::string* error)
        : bytes(bytes), pixels(pixels), image(image), error(error) {}
    ByteSpan bytes;
    bool pixels;
    Image* image;
    std::string* error;
};

// Checks a header's 2D size against the caps of image.h; the reason on failure.
bool CheckSize(long long width, long long height, std::string* error);

}  // namespace orv::platform::images
