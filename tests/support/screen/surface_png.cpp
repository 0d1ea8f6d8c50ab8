/*
 * Converts a surface's 32-bit pixels row by row to RGB bytes and writes them through libpng.
 * WriteSurfacePng owns the file and decides on success, while Write owns the libpng structures and
 * leaves the file open.
 */
#include "tests/support/screen/surface_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace orv::test {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool Write(std::FILE* file, const platform::win::Surface& surface) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so one
    // branch frees the structures for both failures.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(surface.width) * 3);
    for (int y = 0; y < surface.height; ++y) {
        const std::uint32_t* pixels = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            // The top byte of the pixel is dropped: 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
            row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteSurfacePng(const platform::win::Surface& surface, const std::string& path) {
    // An empty surface is refused before the file is opened, so a file already at the path stays
    // untouched.
    if (surface.width <= 0 || surface.height <= 0) return false;
    std::FILE* raw = std::fopen(path.c_str(), "wb");
    if (raw == nullptr) return false;
    bool ok = Write(raw, surface);
    // fclose stands first so that it runs even after a failed Write. It also flushes the buffer,
    // so a full disk may show only here.
    ok = std::fclose(raw) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

std::string ScreenshotPath(const std::string& name) { return std::string(ORV_SCREENSHOT_DIR) + "/" + name; }

}  // namespace orv::test
