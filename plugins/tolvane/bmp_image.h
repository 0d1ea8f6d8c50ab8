#pragma once
// BmpImage: an RGB image in memory (rows one after the other, each pixel red, green, blue), read
// from and written as an uncompressed 24-bit BMP file, and a writer of a locked 32-bit Direct3D 9
// surface as the same kind of file. Rows are written and read in the image's own row order.
#include <cstdint>
#include <vector>

namespace orv::platform::d3d9 {
class Surface9;
}

namespace orv::tolvane {

class BmpImage {
 public:
    BmpImage() = default;

    // Sets the size and allocates its pixels (all black). False, the image unchanged, for a
    // negative size or one whose pixel bytes pass 2 GiB.
    bool Create(int width, int height);

    // Red, green and blue of a pixel; nothing is stored unless 0 <= x < width and 0 <= y < height.
    void GetPixel(int x, int y, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) const;
    void SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // Writes the image as a BMP file; false when the file cannot be written.
    bool Save(const char* path) const;
    // Writes a 32-bit surface (A8R8G8B8 or X8R8G8B8: blue, green and red in bits 0 to 23 of each
    // pixel) as a BMP file, through the surface's lock. False, nothing written, for another format, a
    // surface that cannot be locked, or a file that cannot be written. The image itself is left as
    // it was.
    bool SaveSurface(platform::d3d9::Surface9* surface, const char* path) const;
    // Reads a BMP file: "BM", an information header of at least 40 bytes, 24 bits, no compression,
    // positive width and height, and every row (with its padding) inside the file from the header's
    // pixel offset. False, the image unchanged, for any other file.
    bool Load(const char* path);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace orv::tolvane
