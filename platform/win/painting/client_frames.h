#pragma once
// Frames that a 3D device presents into a window's client area (a swap chain's Present). The
// window keeps the latest frame presented to it and its pixels are read only when someone looks
// at the surface (GetWindowSurface), so presenting costs no read-back. When read, the frame
// becomes the client area of the top-level window's surface, from its top-left corner, clipped
// like the window's own painting; later painting draws over it as over any pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::win {

class ClientFrame {
 public:
    virtual ~ClientFrame() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The frame's pixels as 0x00RRGGBB words, rows from the top (width * height of them); false
    // when they can no longer be read.
    virtual bool ReadPixels(std::vector<std::uint32_t>* pixels) const = 0;
};

// Replaces the window's presented frame (null: none). False for a bad window handle.
BOOL PresentClientFrame(HWND hwnd, std::shared_ptr<const ClientFrame> frame);

}  // namespace orv::platform::win
