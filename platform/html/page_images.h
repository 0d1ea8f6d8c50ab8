#pragma once
// The pictures of a page: read from local files through the image kit once per address, drawn
// scaled (nearest pixel) and blended by their alpha over what is already drawn.
#include <map>
#include <memory>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/images/pixels/image.h"

namespace orv::platform::html {

class PageImages {
 public:
    // The picture of an address, read at the first request; null when the address is no local file
    // or the file is no picture the image kit reads.
    const images::Image* Get(const std::string& address);
    // Forgets every picture (a refresh reads them again).
    void Clear() { cache_.clear(); }

    // Draws the picture scaled to `width` x `height` at (x, y) of a memory device context whose
    // bitmap has its logical origin at the device origin, inside the device context's clip region.
    static void Draw(platform::win::HDC dc, const images::Image& image, int x, int y, int width, int height);

 private:
    std::map<std::string, std::unique_ptr<images::Image>> cache_;  // null: unreadable
};

}  // namespace orv::platform::html
