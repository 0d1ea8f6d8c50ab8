/*
 * Paints a window's frame and caption for WM_NCPAINT. PaintWindowFrame splits on the skin flag:
 * with a skin, the port's painter works first and the default painting gets what is left; without
 * one, the default comes first and the caption icon and title are drawn on top, since the default
 * would otherwise paint over them. Both ways return the default's result, and each window device
 * context taken here is released in the same function.
 */
#include "gui/windows/procedure/window_nc_painting.h"

#include "gui/fonts/quon_font.h"
#include "gui/paint/mem_dc.h"
#include "gui/windows/window_ports.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/region.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_icons.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The skin paints first and takes what it painted out of a region of the whole window; the
// default frame painting gets the rest.
win::LRESULT PaintSkinnedWindowFrame(CQuonWnd& window, win::LPARAM lParam) {
    const win::HWND hwnd = window.GetSafeHwnd();
    win::RECT outer{};
    win::GetWindowRect(hwnd, &outer);
    // The region is in screen coordinates, as WM_NCPAINT expects, so the rectangle from
    // GetWindowRect is used unshifted.
    win::HRGN rest = win::CreateRectRgnIndirect(&outer);
    if (win::HDC dc = win::GetWindowDC(hwnd)) {
        GetWindowPorts().paintSkinnedFrame(window, dc, rest);
        win::ReleaseDC(hwnd, dc);
    }
    // A wParam of 1 stands for the whole frame, so if the region could not be created the frame is
    // still painted, only without the exclusion. The region is deleted only after the default has
    // used it.
    const win::LRESULT result =
        window.DefWindowProc(win::WM_NCPAINT, rest != nullptr ? reinterpret_cast<win::WPARAM>(rest) : 1, lParam);
    if (rest != nullptr) win::DeleteObject(rest);
    return result;
}

}  // namespace

win::RECT CaptionIconSquare() {
    const int left = win::GetSystemMetrics(win::SM_CXFRAME) + 2, top = win::GetSystemMetrics(win::SM_CYFRAME) + 2;
    return win::RECT{left, top, left + 16, top + 16};
}

void DrawCaptionIcon(CQuonWnd& window, win::HDC windowDc) {
    const win::HWND hwnd = window.GetSafeHwnd();
    auto icon = reinterpret_cast<win::HICON>(win::SendMessage(hwnd, win::WM_GETICON, win::ICON_BIG, 0));
    if (icon == nullptr)
        icon = reinterpret_cast<win::HICON>(win::SendMessage(hwnd, win::WM_GETICON, win::ICON_SMALL, 0));
    if (icon == nullptr) icon = win::LoadIcon(nullptr, win::IDI_APPLICATION);
    const win::RECT square = CaptionIconSquare();
    const win::RECT big{0, 0, 32, 32};
    CMemDC buffer(windowDc, true, &big);
    win::HDC dc = buffer.GetSafeHdc();
    // The caption goes into the buffer before the icon, because DrawIconEx leaves the icon's
    // transparent pixels untouched and they must already hold the background.
    win::StretchBlt(dc, 0, 0, 32, 32, windowDc, square.left, square.top, 16, 16, win::SRCCOPY);
    win::DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, win::DI_NORMAL);
    win::StretchBlt(windowDc, square.left, square.top, 16, 16, dc, 0, 0, 32, 32, win::SRCCOPY);
}

win::LRESULT PaintWindowFrame(CQuonWnd& window, win::WPARAM wParam, win::LPARAM lParam) {
    if (window.moreFlags & kWindowSkinOn) return PaintSkinnedWindowFrame(window, lParam);
    const win::LRESULT result = window.DefWindowProc(win::WM_NCPAINT, wParam, lParam);
    // The flag is read again: if the skin came on during the default painting, the plain icon and
    // title stay out of it.
    if (window.moreFlags & kWindowSkinOn) return result;
    const win::HWND hwnd = window.GetSafeHwnd();
    const bool systemMenu = (win::GetWindowLongPtr(hwnd, win::GWL_STYLE) & win::WS_SYSMENU) != 0;
    if (systemMenu && window.titleFont == nullptr) return result;
    win::HDC dc = win::GetWindowDC(hwnd);
    if (dc == nullptr) return result;
    if (!systemMenu) DrawCaptionIcon(window, dc);
    if (const CQuonFont* font = window.titleFont) {
        win::RECT outer{};
        win::GetWindowRect(hwnd, &outer);
        // For a window 300 wide and a caption height of 23 the clip is (0, 0, 220, 27), so a long
        // title stops 80 pixels before the right edge.
        const win::RECT clip{0, 0, RectWidth(outer) - 80, win::GetSystemMetrics(win::SM_CYCAPTION) + 4};
        const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
        const win::HGDIOBJ oldFont = font->systemFont != nullptr ? win::SelectObject(dc, font->systemFont) : nullptr;
        const win::COLORREF oldColour = win::SetTextColor(dc, font->colour);
        win::ExtTextOut(dc, 28, 8, win::ETO_CLIPPED, &clip, window.titleText.c_str(),
                        static_cast<win::UINT>(window.titleText.size()), nullptr);
        win::SetTextColor(dc, oldColour);
        if (oldFont != nullptr) win::SelectObject(dc, oldFont);
        win::SetBkMode(dc, oldMode);
    }
    win::ReleaseDC(hwnd, dc);
    return result;
}

}  // namespace orv::gui
