/*
 * Turns a page's picture addresses into decoded images and paints them onto a device context. Get
 * keeps the result of each lookup, failures included, in a map that owns the images, and Draw
 * takes such an image and does its own scaling and blending. Draw reads the pixels behind the
 * picture straight from the target bitmap's surface, mixes them in memory and copies the finished
 * block back through GDI.
 */
#include "platform/html/page_images.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/html/html_addresses.h"
#include "platform/images/readers/image_reader.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::platform::html {

namespace win = platform::win;

const images::Image* PageImages::Get(const std::string& address) {
    auto found = cache_.find(address);
    // A stored null counts as a hit, so a file that failed once is not read again until Clear.
    if (found != cache_.end()) return found->second.get();
    std::unique_ptr<images::Image> image;
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (FileAddressToPath(address, &path) && images::ReadFileBytes(path, &bytes, &error)) {
        auto read = std::make_unique<images::Image>();
        images::FileFormat format{};
        bool ok = false;
        if (images::DetectFileFormat(bytes, &format) && format == images::FileFormat::kGif) {
            ok = images::ReadImageAs(format, bytes, read.get(), &error);
        } else {
            ok = images::ReadImage(bytes, read.get(), &error);
        }
        // Draw reads four bytes per pixel from the first level, so a picture of another layout
        // must not get into the cache.
        if (ok && read->info.kind == images::ImageKind::k2D && read->info.format == images::PixelFormat::kBgra8 &&
            !read->levels.empty())
            image = std::move(read);
    }
    // The map keeps ownership; the returned pointer is good until Clear or the end of this object.
    return cache_.emplace(address, std::move(image)).first->second.get();
}

void PageImages::Draw(win::HDC dc, const images::Image& image, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    win::HBITMAP target = win::GetSelectedBitmap(dc);
    if (target == nullptr) return;
    const std::shared_ptr<const win::Surface> below = win::GetBitmapSurface(target);
    if (below == nullptr) return;
    win::RECT clip{};
    win::GetClipBox(dc, &clip);
    // Cutting to the clip box and to the surface keeps the row reads below inside the bitmap, even
    // when x or y is negative.
    const int left = std::max({x, static_cast<int>(clip.left), 0});
    const int top = std::max({y, static_cast<int>(clip.top), 0});
    const int right = std::min({x + width, static_cast<int>(clip.right), below->width});
    const int bottom = std::min({y + height, static_cast<int>(clip.bottom), below->height});
    if (left >= right || top >= bottom) return;

    const int w = right - left;
    const int h = bottom - top;
    const int sourceWidth = image.info.width;
    const int sourceHeight = image.info.height;
    const std::vector<std::uint8_t>& source = image.Level(0, 0);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        // Measured from the picture's own top, not the clipped one, so a partly hidden picture
        // keeps its scale. The 64-bit product cannot overflow.
        const int sy = static_cast<int>(static_cast<std::int64_t>(top + row - y) * sourceHeight / height);
        const std::uint32_t* under = below->Row(top + row);
        for (int column = 0; column < w; ++column) {
            // Two source pixels drawn four wide give columns 0, 0, 1, 1.
            const int sx = static_cast<int>(static_cast<std::int64_t>(left + column - x) * sourceWidth / width);
            const std::uint8_t* p = &source[(static_cast<std::size_t>(sy) * sourceWidth + sx) * 4];
            const std::uint32_t back = under[left + column];
            const unsigned alpha = p[3];
            auto mix = [alpha](unsigned front, unsigned behind) {
                // With alpha 128, 200 over 100 gives 38300 / 255 = 150.
                return (front * alpha + behind * (255 - alpha)) / 255;
            };
            const unsigned b = mix(p[0], back & 0xFF);
            const unsigned g = mix(p[1], (back >> 8) & 0xFF);
            const unsigned r = mix(p[2], (back >> 16) & 0xFF);
            pixels[static_cast<std::size_t>(row) * w + column] = (r << 16) | (g << 8) | b;
        }
    }
    win::HBITMAP bitmap = win::CreateBitmap(w, h, 1, 32, pixels.data());
    win::HDC memory = win::CreateCompatibleDC(dc);
    if (bitmap != nullptr && memory != nullptr) {
        win::HGDIOBJ old = win::SelectObject(memory, bitmap);
        // Copying through the device context applies its exact clip region, of which the clip box
        // is merely the bounds.
        win::BitBlt(dc, left, top, w, h, memory, 0, 0, win::SRCCOPY);
        // The bitmap has to be out of the memory context before it can be deleted.
        win::SelectObject(memory, old);
    }
    if (memory != nullptr) win::DeleteDC(memory);
    if (bitmap != nullptr) win::DeleteObject(bitmap);
}

}  // namespace orv::platform::html
