/*
 * Holds an RGB image and converts it to and from 24-bit BMP files; it also writes a Direct3D 9
 * surface as such a file. Both writers send the headers first, then one padded row buffer refilled
 * for each row, and end in Finish, which deletes the file if any step failed. Memory has red,
 * green, blue with no padding, while the file has blue, green, red with rows filled up to a
 * multiple of four bytes, so Save and Load swap the outer channels. Load works on local data and
 * replaces the members last.
 */
#include "plugins/tolvane/bmp_image.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/d3d9/objects/surface9.h"

namespace orv::tolvane {
namespace {

// The 14-byte file header plus the 40-byte information header, which is also where the pixels
// start in the files written here.
constexpr std::uint32_t kHeadersBytes = 54;
constexpr std::uint32_t kInfoBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 2800;

// Fills a row up to a multiple of 4 bytes: width 5 has 15 bytes and needs 1, width 4 has 12 and
// needs 0. The outer remainder turns a result of 4 into 0.
std::uint32_t RowPadding(std::uint64_t width) { return static_cast<std::uint32_t>((4 - (3 * width) % 4) % 4); }

// These helpers copy bytes because header fields such as the one at offset 2 are not aligned. They
// use the host's byte order, which has to be little-endian to match the BMP layout.
void Put16(unsigned char* at, std::uint16_t value) { std::memcpy(at, &value, 2); }
void Put32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, 4); }
std::uint16_t Get16(const unsigned char* at) {
    std::uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}
std::uint32_t Get32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// The file and information headers of a width x height 24-bit image.
void Headers(unsigned char* out, std::int32_t width, std::int32_t height) {
    // For 5 x 2 pixels this is 2 * (15 + 1) = 32 bytes, and the file size below becomes 86.
    const std::uint32_t imageBytes =
        static_cast<std::uint32_t>(height) * (3 * static_cast<std::uint32_t>(width) + RowPadding(width));
    // Fields not set below stay zero, among them the compression at offset 30, which Load requires
    // to be 0.
    std::memset(out, 0, kHeadersBytes);
    Put16(out + 0, 0x4D42);
    Put32(out + 2, imageBytes + kHeadersBytes);
    Put32(out + 10, kHeadersBytes);
    Put32(out + 14, kInfoBytes);
    Put32(out + 18, static_cast<std::uint32_t>(width));
    Put32(out + 22, static_cast<std::uint32_t>(height));
    Put16(out + 26, 1);
    Put16(out + 28, 24);
    Put32(out + 34, imageBytes);
    Put32(out + 38, kPixelsPerMetre);
    Put32(out + 42, kPixelsPerMetre);
}

// Covers exits that never reach Finish, such as an exception while the row buffer is allocated.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Closes the file and removes it when the writing failed.
bool Finish(File file, const char* path, bool ok) {
    // fclose stands first so that it runs even after a failed write; its result counts because
    // buffered data may only reach the disk here.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}

}  // namespace

bool BmpImage::Create(int width, int height) {
    if (width < 0 || height < 0) return false;
    // Multiplied in 64 bits, where even the largest two ints times 3 still fit. A zero width or
    // height is accepted and gives an image without pixels.
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 3;
    if (bytes > std::numeric_limits<std::int32_t>::max()) return false;
    pixels_.assign(bytes, 0);
    width_ = width;
    height_ = height;
    return true;
}

void BmpImage::GetPixel(int x, int y, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // In an image of width 4, pixel (2, 1) starts at (1 * 4 + 2) * 3 = 18.
    const std::size_t at = (std::size_t(y) * width_ + x) * 3;
    // A null pointer skips its channel, so a caller can ask for just one.
    if (red != nullptr) *red = pixels_[at];
    if (green != nullptr) *green = pixels_[at + 1];
    if (blue != nullptr) *blue = pixels_[at + 2];
}

void BmpImage::SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t at = (std::size_t(y) * width_ + x) * 3;
    pixels_[at] = red;
    pixels_[at + 1] = green;
    pixels_[at + 2] = blue;
}

bool BmpImage::Save(const char* path) const {
    if (path == nullptr) return false;
    File file(std::fopen(path, "wb"));
    if (!file) return false;
    unsigned char headers[kHeadersBytes];
    Headers(headers, width_, height_);
    bool ok = std::fwrite(headers, 1, kHeadersBytes, file.get()) == kHeadersBytes;
    // The padding bytes at the end are zero and stay so, since the loop below writes only the
    // pixel part.
    std::vector<unsigned char> row(std::size_t(width_) * 3 + RowPadding(width_), 0);
    for (int y = 0; ok && y < height_; ++y) {
        const std::uint8_t* source = pixels_.data() + std::size_t(y) * width_ * 3;
        for (int x = 0; x < width_; ++x) {
            row[x * 3] = source[x * 3 + 2];
            row[x * 3 + 1] = source[x * 3 + 1];
            row[x * 3 + 2] = source[x * 3];
        }
        ok = std::fwrite(row.data(), 1, row.size(), file.get()) == row.size();
    }
    return Finish(std::move(file), path, ok);
}

bool BmpImage::SaveSurface(platform::d3d9::Surface9* surface, const char* path) const {
    namespace d3d9 = platform::d3d9;
    if (surface == nullptr || path == nullptr) return false;
    d3d9::SurfaceDesc9 desc{};
    if (surface->GetDesc(&desc) != d3d9::D3D_OK) return false;
    if (desc.Format != d3d9::D3DFMT_A8R8G8B8 && desc.Format != d3d9::D3DFMT_X8R8G8B8) return false;
    // Keeps both sizes within a positive int32 for the casts below, and width * 4 as well.
    if (desc.Width > 0x7FFFFFFFu / 4 || desc.Height > 0x7FFFFFFFu) return false;
    const auto width = static_cast<std::int32_t>(desc.Width);
    const auto height = static_cast<std::int32_t>(desc.Height);
    d3d9::LockedRect9 locked{};
    if (surface->LockRect(&locked, nullptr, d3d9::D3DLOCK_READONLY) != d3d9::D3D_OK) return false;
    File file(std::fopen(path, "wb"));
    if (!file) {
        // From the successful lock on, each return has to unlock the surface first.
        surface->UnlockRect();
        return false;
    }
    unsigned char headers[kHeadersBytes];
    Headers(headers, width, height);
    bool ok = std::fwrite(headers, 1, kHeadersBytes, file.get()) == kHeadersBytes;
    std::vector<unsigned char> row(std::size_t(width) * 3 + RowPadding(desc.Width), 0);
    const auto* bits = static_cast<const unsigned char*>(locked.pBits);
    for (std::int32_t y = 0; ok && y < height; ++y) {
        // Rows are Pitch bytes apart, which may be more than width * 4.
        const unsigned char* source = bits + std::ptrdiff_t(y) * locked.Pitch;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = Get32(source + std::size_t(x) * 4);
            // The pixel 0xFF112233 is written as 33, 22, 11: already the file's blue, green, red
            // order. The top byte is dropped.
            row[x * 3] = static_cast<unsigned char>(pixel & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
        }
        ok = std::fwrite(row.data(), 1, row.size(), file.get()) == row.size();
    }
    surface->UnlockRect();
    return Finish(std::move(file), path, ok);
}

bool BmpImage::Load(const char* path) {
    if (path == nullptr) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must precede the field reads below, which all lie within these 54 bytes.
    if (bytes.size() < kHeadersBytes) return false;
    const unsigned char* data = bytes.data();
    if (Get16(data) != 0x4D42 || Get32(data + 14) < kInfoBytes) return false;
    const auto width = static_cast<std::int32_t>(Get32(data + 18));
    const auto height = static_cast<std::int32_t>(Get32(data + 22));
    if (width <= 0 || height <= 0 || Get16(data + 28) != 24 || Get32(data + 30) != 0) return false;
    const std::uint64_t offset = Get32(data + 10);
    const std::uint64_t rowBytes = std::uint64_t(width) * 3 + RowPadding(width);
    // The offset is compared with the size before the subtraction, which therefore cannot wrap.
    // Passing this test also bounds the pixel buffer below by the size of the file.
    if (offset < kHeadersBytes || offset > bytes.size() || rowBytes * std::uint64_t(height) > bytes.size() - offset)
        return false;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 3);
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned char* source = data + offset + rowBytes * y;
        std::uint8_t* target = pixels.data() + std::size_t(y) * width * 3;
        for (std::int32_t x = 0; x < width; ++x) {
            target[x * 3] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3];
        }
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace orv::tolvane
