/*
 * Sets up an off-screen bitmap for a target device context in the constructor and copies it to the
 * target in the destructor. Callers draw through GetSafeHdc in between. The target handle is kept,
 * so it must stay valid until the buffer is gone.
 */
#include "gui/paint/mem_dc.h"

#include "platform/gdi/blit.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

CMemDC::CMemDC(win::HDC target, bool noCopyBack, const win::RECT* rect) : target_(target), noCopyBack_(noCopyBack) {
    if (rect != nullptr) {
        rect_ = *rect;
    } else {
        win::GetClipBox(target, &rect_);
    }
    // Only the text mapping mode exists, so device and logical sizes agree.
    const int width = RectWidth(rect_), height = RectHeight(rect_);
    dc_ = win::CreateCompatibleDC(target);
    // dc_ stays null here, which is how the destructor knows there is nothing to copy or free.
    if (dc_ == nullptr) return;
    if (width > 0 && height > 0) {
        bitmap_ = win::CreateCompatibleBitmap(target, width, height);
        if (bitmap_ != nullptr) oldBitmap_ = win::SelectObject(dc_, bitmap_);
    }
    win::SetMapMode(dc_, win::GetMapMode(target));
    // With rect_.left at 40, logical x = 40 lands on bitmap column 0; the copy back uses the same
    // coordinates on both sides.
    win::SetWindowOrgEx(dc_, rect_.left, rect_.top, nullptr);
    const win::COLORREF background = win::GetBkColor(target);
    win::HBRUSH brush = win::CreateSolidBrush(background);
    win::FillRect(dc_, &rect_, brush);
    win::DeleteObject(brush);
}

CMemDC::~CMemDC() {
    if (dc_ == nullptr) return;
    if (bitmap_ != nullptr) {
        if (!noCopyBack_)
            win::BitBlt(target_, rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_), dc_, rect_.left, rect_.top,
                        win::SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back in first.
        win::SelectObject(dc_, oldBitmap_);
        win::DeleteObject(bitmap_);
    }
    win::DeleteDC(dc_);
}

}  // namespace orv::gui
