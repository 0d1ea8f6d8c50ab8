#pragma once
// An off-screen drawing buffer for painting in several steps with one copy to the target: a memory
// device context over a bitmap the size of the target's clip box (or a given rectangle), filled
// with the target's background colour, drawn in the target's logical coordinates, and copied back
// to the same place of the target when it goes (unless told not to).
#include "platform/gdi/gdi_types.h"

namespace orv::gui {

class CMemDC {
 public:
    CMemDC(platform::win::HDC target, bool noCopyBack, const platform::win::RECT* rect);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // The buffer's device context (null when it could not be made: drawing then has no effect).
    platform::win::HDC GetSafeHdc() const { return dc_; }
    // The area covered, in the target's logical coordinates.
    const platform::win::RECT& Rect() const { return rect_; }
    // Whether the buffer exists (drawing goes to it, not to the target).
    bool Buffered() const { return dc_ != nullptr && bitmap_ != nullptr; }
    // The buffer is not copied back when it goes: its owner copies what it wants itself.
    void SetNoCopyBack(bool on) { noCopyBack_ = on; }

 private:
    platform::win::HDC target_;
    platform::win::HDC dc_ = nullptr;
    platform::win::HBITMAP bitmap_ = nullptr;
    platform::win::HGDIOBJ oldBitmap_ = nullptr;
    platform::win::RECT rect_{};
    bool noCopyBack_;
};

}  // namespace orv::gui
