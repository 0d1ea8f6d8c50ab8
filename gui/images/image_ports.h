#pragma once
// What the window images ask of the image kit (formats/images) for the file formats the window
// layer does not read or write itself, by image type code (1 BMP, 2 ICO, 3 CUR, 4 GIF, 5 JPEG,
// 6 PNG, 7 TGA, 8 PCX). Kit images are passed as the kit's records; the window images only hand
// them back. Each member starts as the fallback that describes "no image kit": nothing loads and
// nothing is written. The runtime fills the members once when it assembles the engine.
#include <cstdint>

namespace orv::formats {
struct KitImage;
}  // namespace orv::formats

namespace orv::gui {

struct ImagePorts {
    // A new kit image of the file in the type's format; null for no path, another type or a file
    // that does not load.
    formats::KitImage* (*loadImageFile)(const char* path, std::int32_t type) =
        [](const char*, std::int32_t) -> formats::KitImage* { return nullptr; };
    // Writes the kit image in the type's format, for PNG with the mask image (or null) as its alpha
    // channel; 0 for a null image or path, non-zero without writing for another type, else whether
    // the file was written.
    std::int32_t (*saveImageFile)(formats::KitImage* image, const formats::KitImage* mask, const char* path,
                                  std::int32_t type) = [](formats::KitImage*, const formats::KitImage*, const char*,
                                                          std::int32_t) -> std::int32_t { return 0; };
    // Destroys a kit image; null is ignored.
    void (*deleteImage)(formats::KitImage* image) = [](formats::KitImage*) {};
};

const ImagePorts& GetImagePorts();
// Installs the ports; ImagePorts{} puts the fallbacks back.
void SetImagePorts(const ImagePorts& ports);

}  // namespace orv::gui
