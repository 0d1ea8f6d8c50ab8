// The clipboard's image commands over the user's shared clipboard (platform/clipboard): an image
// goes there as its bitmap form's pixels and comes back as a new bitmap image with its DIB copy.

#include "gen/commands/images.h"
#include "gui/images/bitmap_pixels.h"
#include "gui/images/win_image.h"
#include "platform/clipboard/clipboard_store.h"
#include "platform/gdi/drawing_objects.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;
namespace clip = platform::clipboard;

// Leaves the clipboard as it was when the image has no bitmap form, no handle or no readable
// pixels.
void SetClipboardImage(std::uintptr_t image) {
    WinImage* b = GetForm(WinImageFromHandle(image), ImageForm::Bitmap);
    if (b == nullptr || b->handle == nullptr) return;
    const auto surface = win::GetBitmapSurface(b->Bitmap());
    if (surface == nullptr) return;
    clip::ClipboardImage stored;
    stored.width = static_cast<std::uint32_t>(surface->width);
    stored.height = static_cast<std::uint32_t>(surface->height);
    stored.pixels.resize(surface->pixels.size() * 4);
    for (std::size_t i = 0; i < surface->pixels.size(); ++i) {
        // A surface pixel is 0x00RRGGBB, so 0x00FF8040 is stored as the bytes 40 80 FF 00.
        const std::uint32_t p = surface->pixels[i];
        stored.pixels[i * 4] = static_cast<std::uint8_t>(p);            // blue
        stored.pixels[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);   // green
        stored.pixels[i * 4 + 2] = static_cast<std::uint8_t>(p >> 16);  // red
        stored.pixels[i * 4 + 3] = 0;
    }
    clip::StoreClipboardImage(stored);
}

std::uintptr_t GetClipboardImage() {
    clip::ClipboardImage stored;
    if (!clip::LoadClipboardImage(stored)) return 0;
    // The sides are checked while still unsigned, before the casts to int and before a surface of
    // that size is made. 16384 is also the largest side that the DIB functions take.
    if (stored.width == 0 || stored.height == 0 || stored.width > 16384 || stored.height > 16384) return 0;
    win::Surface surface(static_cast<int>(stored.width), static_cast<int>(stored.height));
    // There must be exactly four bytes for each pixel, or the loop below could read past the
    // stored ones.
    if (stored.pixels.size() != surface.pixels.size() * 4) return 0;
    for (std::size_t i = 0; i < surface.pixels.size(); ++i)
        surface.pixels[i] = static_cast<std::uint32_t>(stored.pixels[i * 4 + 2]) << 16 |
                            static_cast<std::uint32_t>(stored.pixels[i * 4 + 1]) << 8 | stored.pixels[i * 4];
    win::HBITMAP bitmap = BitmapOfSurface(surface);
    if (bitmap == nullptr) return 0;
    auto* image = new WinImage();
    image->form = ImageForm::Bitmap;
    // The new image takes over the bitmap, and the handle is in place before CaptureDib runs. The
    // draw items read and edit pixels in an image's DIB copy, so an image without one could not
    // serve them.
    image->handle = bitmap;
    CaptureDib(image);
    return image->Handle();
}

}  // namespace orv::cmd
