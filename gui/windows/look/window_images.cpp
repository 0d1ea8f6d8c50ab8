/*
 * Stores a window's colours and images in the window and shows the change at once. Images pass
 * through Replace, so a slot that is not null stands for one use held through the window ports.
 * The background and cursor setters test the image before Replace, and a refused one leaves slot
 * and uses as they were. ReleaseWindowLook ends the cycle by emptying the slots.
 */
#include "gui/windows/look/window_images.h"

#include "gui/fonts/font_list.h"
#include "gui/fonts/quon_font.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "platform/win/input/cursor.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/windows/window_icons.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Painting happens before this call returns, so callers must store the new value first.
void RepaintNow(win::HWND hwnd) {
    win::RedrawWindow(hwnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
}

// The slot takes the new image; the use moves from the old image to the new one (the new one's use
// first, in case both are the same image).
void Replace(WinImage*& slot, WinImage* image) {
    const WindowPorts& ports = GetWindowPorts();
    if (image != nullptr) ports.holdImage(image);
    if (slot != nullptr) ports.releaseImage(slot);
    slot = image;
}

}  // namespace

void SetWindowBackgroundColor(CQuonWnd& window, std::uint32_t colour) {
    window.backgroundColour = colour;
    RepaintNow(window.GetSafeHwnd());
    if (window.hostedControl == nullptr) return;
    win::UINT message = 0;
    if (window.gadgetKind == GadgetKind::Edit)
        message = win::EM_SETBKGNDCOLOR;
    else if (window.gadgetKind == GadgetKind::Tree)
        message = win::TVM_SETBKCOLOR;
    else
        return;
    // The hosted control is an object of its own; the port finds its system window, and without
    // one there is nothing to colour.
    win::HWND control = GetWindowPorts().hostedControlWindow(window);
    if (control == nullptr) return;
    // The zero wParam matters to the edit: it selects the colour in lParam instead of the system's
    // window colour.
    win::SendMessage(control, message, 0, static_cast<win::LPARAM>(colour));
    win::RedrawWindow(control, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_UPDATENOW);
}

bool SetWindowBackgroundImage(CQuonWnd& window, WinImage* image) {
    if (image == window.backgroundImage) return false;
    if (image != nullptr && !GetWindowPorts().imageHasBitmap(image)) return false;
    Replace(window.backgroundImage, image);
    RepaintNow(window.GetSafeHwnd());
    return true;
}

void SetWindowBackgroundImageMode(CQuonWnd& window, std::int32_t mode) {
    // Only the low 16 bits are kept, so 65537 is stored as 1.
    window.backgroundImageMode = static_cast<std::int16_t>(mode);
    RepaintNow(window.GetSafeHwnd());
}

void SetWindowIcon(CQuonWnd& window, WinImage* image) {
    win::HICON icon = image != nullptr ? GetWindowPorts().imageIcon(image) : nullptr;
    // The window gets its new icon before Replace gives back the old image, whose icon it may
    // still be showing.
    win::SendMessage(window.GetSafeHwnd(), win::WM_SETICON, win::ICON_BIG, reinterpret_cast<win::LPARAM>(icon));
    Replace(window.iconImage, image);
}

void SetWindowCursor(CQuonWnd& window, WinImage* image) {
    if (image == window.cursorImage) return;
    win::HCURSOR cursor = nullptr;
    if (image != nullptr) {
        cursor = GetWindowPorts().imageCursor(image);
        // Leaving before Replace keeps the earlier cursor image and its use.
        if (cursor == nullptr) return;
    } else {
        cursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    }
    Replace(window.cursorImage, image);
    if (win::GetCursor() != cursor) win::SetCursor(cursor);
}

void ReleaseWindowLook(CQuonWnd& window) {
    // A window that outlives the GUI's shutdown finds its font already freed with every other.
    if (window.titleFont != nullptr && FontFromHandle(window.titleFont->Handle()) != nullptr)
        CQuonFont::ReleaseRef(window.titleFont);
    // With the font and the slots emptied, a second call finds nothing to release.
    window.titleFont = nullptr;
    for (WinImage** slot : {&window.backgroundImage, &window.cursorImage, &window.iconImage}) Replace(*slot, nullptr);
}

}  // namespace orv::gui
