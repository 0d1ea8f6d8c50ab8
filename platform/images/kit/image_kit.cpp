/*
 * Loads and saves whole pictures by numeric type code, using the image readers and writers for the
 * actual formats. A load accepts a picture only if it is one flat BGRA level, which is why the
 * pixel code here works on the first level alone. Saving can first write a mask into the picture's
 * alpha channel, and that changes the caller's image, not a copy.
 */
#include "platform/images/kit/image_kit.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/images/readers/image_reader.h"
#include "platform/images/writers/image_writer.h"

namespace orv::platform::images {

namespace {

// The file format of each type code, 1 to 8.
constexpr FileFormat kFormats[] = {FileFormat::kBmp,  FileFormat::kIco, FileFormat::kIco, FileFormat::kGif,
                                   FileFormat::kJpeg, FileFormat::kPng, FileFormat::kTga, FileFormat::kPcx};

bool KnownType(std::int32_t type) { return type >= kImageTypeFirst && type <= kImageTypeLast; }

// The type must have passed KnownType, since the table is indexed unchecked: 6 reads entry 5, PNG.
FileFormat FormatOf(std::int32_t type) { return kFormats[type - 1]; }

// Only single-level 2D pictures are kit images (a DDS file is not one).
bool ReadPicture(FileFormat format, const std::vector<std::uint8_t>& bytes, Image* picture) {
    std::string error;
    return ReadImageAs(format, bytes, picture, &error) && picture->info.kind == ImageKind::k2D &&
           picture->info.format == PixelFormat::kBgra8 && picture->levels.size() == 1;
}

}  // namespace

std::uint32_t KitImage::ColourAt(int x, int y) const {
    if (!Valid() || x < 0 || y < 0 || x >= picture.info.width || y >= picture.info.height) return 0;
    const std::uint8_t* p = picture.levels.front().data() + (static_cast<std::size_t>(y) * picture.info.width + x) * 4;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

KitImage* LoadImageFile(const char* path, std::int32_t type) {
    if (path == nullptr || !KnownType(type)) return nullptr;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, &bytes, &error)) return nullptr;
    auto image = std::make_unique<KitImage>();
    bool read = ReadPicture(FormatOf(type), bytes, &image->picture);
    // The format already tried is skipped, and the first success stops further reading.
    for (const FileFormat other : kFormats)
        if (!read && other != FormatOf(type)) read = ReadPicture(other, bytes, &image->picture);
    // Ownership passes to the caller on success; otherwise the unique_ptr frees the image.
    return read ? image.release() : nullptr;
}

std::int32_t SaveImageFile(KitImage* image, const KitImage* mask, const char* path, std::int32_t type) {
    if (image == nullptr || path == nullptr) return 0;
    // Tested before Valid, so an unknown type gives 1 even for an empty image.
    if (!KnownType(type)) return 1;
    if (!image->Valid()) return 0;
    if (type == 6 && mask != nullptr) {
        if (!image->picture.info.hasAlpha) {
            std::vector<std::uint8_t>& pixels = image->picture.levels.front();
            // Makes every pixel opaque first. MaskToAlpha does nothing with an invalid mask, and
            // the picture is then saved fully opaque instead of with meaningless alpha bytes.
            for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
            image->picture.info.hasAlpha = true;
        }
        MaskToAlpha(image, mask);
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!EncodeImage(FormatOf(type), image->picture, &bytes, &error)) return 0;
    return WriteFileBytes(path, bytes, &error) ? 1 : 0;
}

void DeleteImage(KitImage* image) { delete image; }

void MaskToAlpha(KitImage* image, const KitImage* mask) {
    if (image == nullptr || mask == nullptr || !image->Valid() || !mask->Valid()) return;
    std::vector<std::uint8_t>& pixels = image->picture.levels.front();
    const int width = image->picture.info.width, height = image->picture.info.height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A mask smaller than the image reads as black beyond its edges, so those pixels
            // become fully transparent.
            const std::uint32_t c = mask->ColourAt(x, y);
            // A mask colour of 0xFF8000 gives (0 + 128 + 255) / 3 = 127.
            const std::uint32_t average = ((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF)) / 3;
            pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = static_cast<std::uint8_t>(average);
        }
    image->picture.info.hasAlpha = true;
}

}  // namespace orv::platform::images
