/*
 * Manages the lifetime of a window's skin record: made on demand, copied between windows and torn
 * down. Image slots change through ReplaceSkinImage, which keeps the count of uses right, while
 * strips are plain bitmaps that belong to one record and are never shared.
 */
#include "gui/skin/window_skin.h"

#include <new>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

void ReplaceSkinImage(WinImage*& slot, WinImage* image) {
    // Without this test, a slot holding the last use of an image would release it before holding
    // it again.
    if (slot == image) return;
    const WindowPorts& ports = GetWindowPorts();
    if (slot != nullptr) ports.releaseImage(slot);
    if (image != nullptr) ports.holdImage(image);
    slot = image;
}

WindowSkin* EnsureWindowSkin(CQuonWnd& window) {
    if (window.skin == nullptr) window.skin = new (std::nothrow) WindowSkin{};
    return window.skin;
}

void DeleteGradientStrips(WindowSkin& skin) {
    for (auto& part : skin.parts)
        for (SkinPartState& state : part) {
            if (state.gradStrip != nullptr) platform::win::DeleteObject(state.gradStrip);
            state.gradStrip = nullptr;
        }
}

void DestroyWindowSkin(CQuonWnd& window) {
    WindowSkin* skin = window.skin;
    if (skin == nullptr) return;
    // The window lets go of the record first, so nothing reaches it through the window while its
    // images are being released.
    window.skin = nullptr;
    for (auto& row : skin->buttonImages)
        for (WinImage*& image : row) ReplaceSkinImage(image, nullptr);
    for (auto& part : skin->parts)
        for (SkinPartState& state : part) ReplaceSkinImage(state.image, nullptr);
    // WindowSkin has no destructor that frees bitmaps, so this must come before the delete.
    DeleteGradientStrips(*skin);
    delete skin;
}

void CopyWindowSkin(CQuonWnd& destination, const CQuonWnd& source) {
    if (&destination == &source) return;
    const WindowSkin* from = source.skin;
    if (from == nullptr) {
        DestroyWindowSkin(destination);
        return;
    }
    WindowSkin* to = EnsureWindowSkin(destination);
    if (to == nullptr) return;
    // Has to come before the loop below, which overwrites the strip handles and would leak the
    // bitmaps.
    DeleteGradientStrips(*to);
    for (int row = 0; row < kCaptionButtonRows; ++row)
        for (int button = 0; button < kCaptionButtons; ++button) {
            to->buttonMaskFlags[row][button] = from->buttonMaskFlags[row][button];
            to->buttonMaskColours[row][button] = from->buttonMaskColours[row][button];
            ReplaceSkinImage(to->buttonImages[row][button], from->buttonImages[row][button]);
        }
    for (int part = 0; part < kSkinParts; ++part)
        for (int state = 0; state < kSkinPartStates; ++state) {
            SkinPartState& mine = to->parts[part][state];
            // The assignment below overwrites the whole state, image pointer included, so the use
            // is moved in a local copy first and that pointer is put back afterwards.
            WinImage* image = mine.image;
            ReplaceSkinImage(image, from->parts[part][state].image);
            mine = from->parts[part][state];
            mine.image = image;
            mine.gradStrip = nullptr;  // built at the next paint at this window's size
        }
}

}  // namespace orv::gui
