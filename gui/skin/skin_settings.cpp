/*
 * Reads and changes single values of a window's skin record after checking the row, button, part
 * and state numbers. Part setters hand ChangePart a small change to one SkinPartState, and it sees
 * to the record and the repaint; part getters go through ReadPart in the same way. The
 * caption-button functions make their own checks and differ in whether they create the record or
 * repaint. Setters of a colour, image, mask or gradient also set the flag bit that makes
 * PaintPartState use the value.
 */
#include "gui/skin/skin_settings.h"

#include "gui/skin/caption_buttons.h"
#include "gui/skin/gradient_strip.h"
#include "gui/skin/window_skin.h"
#include "gui/windows/objects/quon_wnd.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_placement.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The numbers are signed and index fixed arrays directly, so each check has to refuse negative
// values as well as those past the end.
bool ValidRow(std::int32_t row) { return row >= 0 && row < kCaptionButtonRows; }
bool ValidButton(std::int32_t button) { return button >= 0 && button < kCaptionButtons; }
bool ValidPart(std::int32_t part) { return part >= 0 && part < kSkinParts; }
bool ValidState(std::int32_t state) { return state >= 0 && state < kSkinPartStates; }

// The order of every part setter: the record, the part, the state's change, the repaint. A bad
// state changes nothing but still repaints; a bad part or a missing record does neither.
template <class Change>
void ChangePart(CQuonWnd& window, std::int32_t part, std::int32_t state, Change change) {
    // The record is made before the part is checked, so even a call with a bad part leaves an
    // empty record behind.
    WindowSkin* skin = EnsureWindowSkin(window);
    if (skin == nullptr || !ValidPart(part)) return;
    if (ValidState(state)) change(skin->parts[part][state]);
    RequestSkinFrameRepaint(window);
}

// What a part getter reads; 0 for a bad part or state or a record that cannot be made.
template <class Read>
auto ReadPart(CQuonWnd& window, std::int32_t part, std::int32_t state, Read read) -> decltype(read(SkinPartState{})) {
    // Making the record is why the part getters take a window they may change, unlike the
    // caption-button getters.
    WindowSkin* skin = EnsureWindowSkin(window);
    if (skin == nullptr || !ValidPart(part) || !ValidState(state)) return {};
    return read(skin->parts[part][state]);
}

// A new strip from the stored colours at the window's size; the old one goes.
void RebuildStrip(CQuonWnd& window, SkinPartState& state) {
    // The size matters only until the next skin paint, which rebuilds every strip whose gradient
    // bit is set.
    win::RECT outer{};
    win::GetWindowRect(window.GetSafeHwnd(), &outer);
    const win::HWND hwnd = window.GetSafeHwnd();
    win::HDC dc = win::GetWindowDC(hwnd);
    // The new strip is built before the old one is deleted, and the slot takes it whatever the
    // result, so it never keeps a deleted bitmap.
    win::HBITMAP strip =
        BuildSkinStrip(dc, state.gradColour1, state.gradColour2, state.gradMode, RectWidth(outer), RectHeight(outer));
    if (dc != nullptr) win::ReleaseDC(hwnd, dc);
    // Setting the bit here means that a gradient mode on its own already turns the gradient on,
    // with both colours at 0 if none were given.
    state.flags |= kPartGradient;
    if (state.gradStrip != nullptr) win::DeleteObject(state.gradStrip);
    state.gradStrip = strip;
}

}  // namespace

void SetCapButtImg(CQuonWnd& window, std::int32_t button, WinImage* image, std::int32_t row) {
    // A bad row changes nothing but still repaints, and does so without making a record. A bad
    // button below makes the record and does not repaint.
    if (!ValidRow(row)) {
        RequestSkinFrameRepaint(window);
        return;
    }
    WindowSkin* skin = EnsureWindowSkin(window);
    // Setting the image that is already there ends here too, without a repaint.
    if (skin == nullptr || !ValidButton(button) || skin->buttonImages[row][button] == image) return;
    ReplaceSkinImage(skin->buttonImages[row][button], image);
    RequestSkinFrameRepaint(window);
}

WinImage* GetCapButtImg(const CQuonWnd& window, std::int32_t button, std::int32_t row) {
    // Only reads, so a window without a record stays without one. The returned image is still held
    // by the record alone; a later change of the slot gives that use back.
    if (window.skin == nullptr || !ValidRow(row) || !ValidButton(button)) return nullptr;
    return window.skin->buttonImages[row][button];
}

void SetCapButtImgMask(CQuonWnd& window, std::int32_t button, win::COLORREF colour, std::int32_t row) {
    if (!ValidRow(row)) return;
    WindowSkin* skin = EnsureWindowSkin(window);
    if (skin == nullptr || !ValidButton(button)) return;
    // No repaint is requested, so a new mask shows at the next paint that happens for another
    // reason.
    skin->buttonMaskColours[row][button] = colour;
    skin->buttonMaskFlags[row][button] |= kButtonMasked;
}

void ClearCapButtImgMask(CQuonWnd& window, std::int32_t button, std::int32_t row) {
    if (window.skin == nullptr || !ValidRow(row) || !ValidButton(button)) return;
    // Only the bit goes; the colour stays stored and GetCapButtImgMask still returns it.
    window.skin->buttonMaskFlags[row][button] &= ~kButtonMasked;
}

win::COLORREF GetCapButtImgMask(const CQuonWnd& window, std::int32_t button, std::int32_t row) {
    if (window.skin == nullptr || !ValidRow(row) || !ValidButton(button)) return 0;
    // Returns the stored colour whether or not the mask bit is set, so 0 can mean black, never set
    // or a bad number.
    return window.skin->buttonMaskColours[row][button];
}

void SetPartFlags(CQuonWnd& window, std::int32_t part, std::int32_t flags, std::int32_t state) {
    // Replaces all flags at once and keeps the low 16 bits: 0x10004 is stored as 4, which is
    // kPartColour alone. The stored colours, image and strip are left as they are.
    ChangePart(window, part, state, [&](SkinPartState& s) { s.flags = static_cast<std::uint16_t>(flags); });
}

void SetPartImg(CQuonWnd& window, std::int32_t part, WinImage* image, std::int32_t state) {
    ChangePart(window, part, state, [&](SkinPartState& s) {
        // The bit is set for a null image too. That call gives back the old image's use, and
        // PaintPartState then skips the image step.
        s.flags |= kPartImage;
        ReplaceSkinImage(s.image, image);
    });
}

void SetPartImgMode(CQuonWnd& window, std::int32_t part, std::int32_t mode, std::int32_t state) {
    ChangePart(window, part, state, [&](SkinPartState& s) { s.imageMode = static_cast<std::int16_t>(mode); });
}

void SetPartImgMask(CQuonWnd& window, std::int32_t part, win::COLORREF colour, std::int32_t state) {
    ChangePart(window, part, state, [&](SkinPartState& s) {
        s.maskColour = colour;
        s.flags |= kPartImageMask;
    });
}

void ClearPartImgMask(CQuonWnd& window, std::int32_t part, std::int32_t state) {
    // Checked here because ChangePart would otherwise make a record just to clear a bit in it.
    if (window.skin == nullptr) return;
    ChangePart(window, part, state, [](SkinPartState& s) { s.flags &= static_cast<std::uint16_t>(~kPartImageMask); });
}

void SetPartGrad(CQuonWnd& window, std::int32_t part, win::COLORREF colour1, win::COLORREF colour2,
                 std::int32_t state) {
    ChangePart(window, part, state, [&](SkinPartState& s) {
        s.gradColour1 = colour1;
        s.gradColour2 = colour2;
        // Uses the stored mode, and SetPartGradMode uses the stored colours, so the two may be
        // called in either order.
        RebuildStrip(window, s);
    });
}

void SetPartGradMode(CQuonWnd& window, std::int32_t part, std::int32_t mode, std::int32_t state) {
    ChangePart(window, part, state, [&](SkinPartState& s) {
        s.gradMode = static_cast<std::int16_t>(mode);
        RebuildStrip(window, s);
    });
}

void SetPartColor(CQuonWnd& window, std::int32_t part, win::COLORREF colour, std::int32_t state) {
    ChangePart(window, part, state, [&](SkinPartState& s) {
        s.colour = colour;
        s.flags |= kPartColour;
    });
}

std::uint16_t GetPartFlags(CQuonWnd& window, std::int32_t part, std::int32_t state) {
    return ReadPart(window, part, state, [](const SkinPartState& s) { return s.flags; });
}
WinImage* GetPartImg(CQuonWnd& window, std::int32_t part, std::int32_t state) {
    return ReadPart(window, part, state, [](const SkinPartState& s) { return s.image; });
}
std::uint16_t GetPartImgMode(CQuonWnd& window, std::int32_t part, std::int32_t state) {
    return ReadPart(window, part, state,
                    [](const SkinPartState& s) { return static_cast<std::uint16_t>(s.imageMode); });
}
win::COLORREF GetPartImgMask(CQuonWnd& window, std::int32_t part, std::int32_t state) {
    return ReadPart(window, part, state, [](const SkinPartState& s) { return s.maskColour; });
}
win::COLORREF GetPartGrad(CQuonWnd& window, std::int32_t part, std::int32_t which, std::int32_t state) {
    // Only the low byte counts: 1 selects colour 2, while 256 has a low byte of 0 and selects
    // colour 1.
    return ReadPart(window, part, state,
                    [&](const SkinPartState& s) { return (which & 0xFF) != 0 ? s.gradColour2 : s.gradColour1; });
}
std::uint16_t GetPartGradMode(CQuonWnd& window, std::int32_t part, std::int32_t state) {
    // The stored value is signed, so a mode set as -1 reads back as 65535.
    return ReadPart(window, part, state, [](const SkinPartState& s) { return static_cast<std::uint16_t>(s.gradMode); });
}
win::COLORREF GetPartColor(CQuonWnd& window, std::int32_t part, std::int32_t state) {
    // Gives the stored colour even while kPartColour is clear and the colour is not painted.
    return ReadPart(window, part, state, [](const SkinPartState& s) { return s.colour; });
}

}  // namespace orv::gui
