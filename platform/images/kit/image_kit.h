#pragma once
// The image kit: whole images read from and written to files in the format an image type code
// names, for the window images' formats that the window layer does not read or write itself.
//
//   code  1 BMP  2 ICO  3 CUR (read and written as an icon)  4 GIF (read only)  5 JPEG  6 PNG
//         7 TGA  8 PCX
#include <cstdint>

#include "platform/images/pixels/image.h"

namespace orv::platform::images {

// A kit image: one picture of B, G, R, A pixels (alpha meaningful only with info.hasAlpha), owned
// by whoever received it from LoadImageFile and released with DeleteImage.
struct KitImage {
    Image picture;
    bool Valid() const { return !picture.levels.empty(); }
    // The colour at (x, y) as 0x00RRGGBB; black for a point outside the picture.
    std::uint32_t ColourAt(int x, int y) const;
};

inline constexpr std::int32_t kImageTypeFirst = 1, kImageTypeLast = 8;

// A new kit image of the file, or null: no path, a type outside 1 to 8, or a file that no reader
// takes. The type's format is tried first, then every other format the kit reads, so that a file
// whose name misstates its content still loads.
KitImage* LoadImageFile(const char* path, std::int32_t type);

// Writes the image in the type's format. Only for PNG (6) is the mask used: the image gets an alpha
// channel from it (MaskToAlpha). 0 for a null image or path; non-zero without writing for a type
// outside 1 to 8; otherwise 1 when the file was written, 0 when it was not (an invalid image, GIF,
// a size the format cannot hold, a file that cannot be written).
std::int32_t SaveImageFile(KitImage* image, const KitImage* mask, const char* path, std::int32_t type);

// Destroys a kit image; null is ignored.
void DeleteImage(KitImage* image);

// Gives the image an alpha channel: each pixel's alpha is the plain average of the blue, green and
// red of the mask's pixel at the same place (black outside the mask). Nothing for a null mask or an
// invalid image or mask.
void MaskToAlpha(KitImage* image, const KitImage* mask);

}  // namespace orv::platform::images
