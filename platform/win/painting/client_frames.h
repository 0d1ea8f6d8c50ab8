#pragma once
// Frames that a 3D device presents into a window's client area (a swap chain's Present). The
// window keeps the latest frame presented to it and its pixels are read only when someone looks
// at the surface (GetWindowSurface), so presenting costs no read-back. When read, the frame
// becomes the client area of the top-level window's surface, from its top-left corner, clipped
// like the window's own painting; later painting draws over it as over any pixels. A copy of the
// window's pixels (CopyWindowPixels, painting.h) reads the frame straight into the copy instead and
// leaves it waiting on its window, so that a presenter showing every frame reads each frame once.
#include <cstdint>
#include <memory>

#include "platform/win/win_types.h"

namespace orv::platform::win {

class ClientFrame {
 public:
    virtual ~ClientFrame() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Reads the part of the frame `width` x `height` pixels from its pixel x, y (inside the frame)
    // into `target` as 0x..RRGGBB words (the top byte is not part of the colour and may be
    // anything), rows from the top `pitch` words apart; false when the pixels can no longer be
    // read. Straight into the caller's memory, so that showing a frame costs a single read.
    virtual bool ReadInto(int x, int y, int width, int height, std::uint32_t* target, int pitch) const = 0;
};

// Replaces the window's presented frame (null: none). False for a bad window handle.
BOOL PresentClientFrame(HWND hwnd, std::shared_ptr<const ClientFrame> frame);

}  // namespace orv::platform::win
