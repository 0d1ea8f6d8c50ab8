#pragma once
// Image files made for the image readers' tests and fuzz seeds: small pictures written as PNG
// (libpng), JPEG (libjpeg) and as BMP, TGA and DDS files by our own writers, in the layouts the
// readers take.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/pixels/image.h"

namespace orv::test {

// A picture of 0xAARRGGBB words, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

// A picture whose pixels differ: red grows to the right, green downwards, blue with both, and alpha
// (when `alpha`) varies too; otherwise alpha is 0xFF.
Picture Gradient(int width, int height, bool alpha = true);
// A picture of at most `colours` different colours (opaque), for palette files.
Picture FewColours(int width, int height, int colours);
// The first level of face 0 of a kBgra8 image as a picture.
Picture PictureOf(const platform::images::Image& image, int face = 0, int level = 0);
// A single-level kBgra8 image of the picture.
platform::images::Image ImageOf(const Picture& picture);

enum class PngLayout { kRgba8, kRgb8, kGrey8, kPalette8, kRgba16, kInterlacedRgb8, kRgbWithTransparentColour };
// The picture as a PNG file (grey: the green channel; palette: its colours, at most 256).
std::string PngFile(const Picture& picture, PngLayout layout = PngLayout::kRgba8);

// The picture as a JPEG file (grey: the green channel).
std::string JpegFile(const Picture& picture, int quality = 95, bool grey = false, bool progressive = false);

struct BmpOptions {
    int bits = 24;            // 1, 4, 8 (a palette of the picture's colours), 16 (5-5-5), 24 or 32
    bool topDown = false;     // a negative height
    bool bitFields = false;   // 16 or 32 bits: masks after the 40-byte header (32: with alpha, A8R8G8B8)
    bool coreHeader = false;  // the 12-byte header (palette entries of 3 bytes)
};
std::string BmpFile(const Picture& picture, const BmpOptions& options = {});

struct TgaOptions {
    int type = 2;   // 1 colour-mapped (8-bit indices, 24-bit map), 2 true-colour, 3 grey
    int bits = 32;  // true-colour: 16, 24 or 32
    bool runLength = false;
    bool topDown = false;
    bool rightToLeft = false;
};
std::string TgaFile(const Picture& picture, const TgaOptions& options = {});

// How DdsFile stores kBgra8 levels.
enum class DdsPixels { kA8R8G8B8, kX8R8G8B8, kR5G6B5, kA1R5G5B5, kL8, kA8 };
// The image as a DDS file: DXT levels as blocks with their code, kBgra8 levels in `pixels`. Cube
// and volume images get their caps; more than one level gets the mip-map count.
std::string DdsFile(const platform::images::Image& image, DdsPixels pixels = DdsPixels::kA8R8G8B8);

struct GifOptions {
    int transparentIndex = -1;  // a graphics control block naming this palette index, when 0 or more
    bool interlaced = false;
    int left = 0, top = 0;  // where the frame sits on a logical screen that large plus the picture
};
// The picture (at most 256 colours, palette in order of appearance) as a GIF file through giflib.
std::string GifFile(const Picture& picture, const GifOptions& options = {});
// The picture (at most 256 colours) as an 8-bit PCX file with its palette at the end.
std::string PcxPalettedFile(const Picture& picture);

// Writes the bytes as the whole file; false when it cannot.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace orv::test
