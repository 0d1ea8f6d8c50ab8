// Image files of any bytes, read as texture loading reads them: the header query, then the whole
// image, then what the loaders do with it (colour key, box-filtered mip chain, DXT5 encoding, DXT
// decoding). Built once per reader (png_fuzz, jpeg_fuzz, bmp_fuzz, tga_fuzz, dds_fuzz, ico_fuzz,
// gif_fuzz, pcx_fuzz, chosen by ORV_FUZZ_IMAGE), each calling its reader directly so that every
// input reaches it.
//
// The checks: the header query and the whole read agree on what the file holds; a read image has
// one level per face and level, each of the size its format and level give; the steps after it
// keep those sizes.
//
// The PNG reader refuses a chunk whose checksum is wrong, and a fuzzer's changed bytes almost never
// come with a right one: png_fuzz writes every whole chunk's checksum afresh before reading, so
// that changed bytes reach libpng and the reader behind the check.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/images/pixels/color_key.h"
#include "platform/images/pixels/dxt.h"
#include "platform/images/pixels/resample.h"
#include "platform/images/readers/readers.h"

namespace orv::fuzz {
namespace {

namespace images = orv::platform::images;

// Images above this many pixels are only described, not decoded: a forged header may claim up
// to the readers' caps, and decoding that much per input would starve the fuzzer.
constexpr std::size_t kMaxDecodedPixels = std::size_t{1} << 22;
// The steps after reading run on images up to this many pixels.
constexpr std::size_t kMaxProcessedPixels = std::size_t{1} << 16;

bool Read(images::ByteSpan bytes, bool pixels, images::Image* image, std::string* error) {
    switch (ORV_FUZZ_IMAGE) {
        case 0:
            return images::ReadPng(bytes, pixels, image, error);
        case 1:
            return images::ReadJpeg(bytes, pixels, image, error);
        case 2:
            return images::ReadBmp(bytes, pixels, image, error);
        case 3:
            return images::ReadTga(bytes, pixels, image, error);
        case 5:
            return images::ReadIco(bytes, pixels, image, error);
        case 6:
            return images::ReadGif(bytes, pixels, image, error);
        case 7:
            return images::ReadPcx(bytes, pixels, image, error);
        default:
            return images::ReadDds(bytes, pixels, image, error);
    }
}

void CheckLevels(const images::Image& image) {
    const images::ImageInfo& info = image.info;
    ORV_FUZZ_CHECK(image.levels.size() == static_cast<std::size_t>(info.Faces() * info.mipLevels),
                   "one level per face and level");
    for (int face = 0; face < info.Faces(); ++face)
        for (int level = 0; level < info.mipLevels; ++level)
            ORV_FUZZ_CHECK(image.Level(face, level).size() == images::LevelBytes(info.format, image.LevelWidth(level),
                                                                                 image.LevelHeight(level),
                                                                                 image.LevelDepth(level)),
                           "a level holds the bytes of its size");
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// After the 8-byte signature, each chunk is its length, its type, its data and the CRC-32 of type
// and data; a chunk cut short by the end of the input is left as it is.
void WriteChunkChecksums(std::vector<std::uint8_t>& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::size_t length = BigEndian32(&png[at]);
        if (length > png.size() - at - 12) break;
        const uLong crc = crc32(0L, &png[at + 4], static_cast<uInt>(length + 4));
        std::uint8_t* out = &png[at + 8 + length];
        for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

std::size_t Pixels(const images::ImageInfo& info) {
    return static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) *
           static_cast<std::size_t>(info.depth) * static_cast<std::size_t>(info.Faces());
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    std::vector<std::uint8_t> checked;
    if (ORV_FUZZ_IMAGE == 0) {
        checked.assign(data, data + size);
        WriteChunkChecksums(checked);
        data = checked.data();
    }
    const images::ByteSpan bytes(data, size);
    images::Image header;
    std::string error;
    if (!Read(bytes, false, &header, &error)) {
        ORV_FUZZ_CHECK(!error.empty(), "a refused file says why");
        return 0;
    }
    const images::ImageInfo& info = header.info;
    ORV_FUZZ_CHECK(info.width >= 1 && info.width <= images::kMaxDimension && info.height >= 1 &&
                       info.height <= images::kMaxDimension && info.depth >= 1 && info.depth <= images::kMaxDepth,
                   "a described image keeps to the caps");
    ORV_FUZZ_CHECK(header.levels.empty(), "the header query decodes nothing");
    if (Pixels(info) > kMaxDecodedPixels) return 0;

    images::Image image;
    if (!Read(bytes, true, &image, &error)) {
        ORV_FUZZ_CHECK(!error.empty(), "a refused file says why");
        return 0;
    }
    ORV_FUZZ_CHECK(image.info.width == info.width && image.info.height == info.height &&
                       image.info.depth == info.depth && image.info.kind == info.kind &&
                       image.info.format == info.format && image.info.mipLevels == info.mipLevels &&
                       image.info.hasAlpha == info.hasAlpha,
                   "the header query and the whole read agree");
    CheckLevels(image);
    if (Pixels(info) > kMaxProcessedPixels) return 0;

    if (images::IsBlockCompressed(image.info.format)) {
        images::Image decoded;
        ORV_FUZZ_CHECK(images::DecompressImage(image, &decoded), "blocks decode");
        CheckLevels(decoded);
        image = std::move(decoded);
    }
    images::ApplyColorKey(&image, 0xFF000000u | (size > 0 ? data[0] : 0u));
    ORV_FUZZ_CHECK(images::BuildMipChain(&image, 0), "a chain builds from any decoded image");
    CheckLevels(image);
    if (image.info.kind != images::ImageKind::kVolume) {
        images::Image blocks, back;
        ORV_FUZZ_CHECK(images::CompressImage(image, images::PixelFormat::kDxt5, &blocks), "DXT5 encodes");
        CheckLevels(blocks);
        ORV_FUZZ_CHECK(images::DecompressImage(blocks, &back), "DXT5 decodes");
        CheckLevels(back);
    }
    return 0;
}
