/*
 * Runs the colour dialog around one current colour, which a swatch press, a typed channel value or
 * the caller's initial colour sets. ChooseColor puts a ColorFrame on the stack and runs it
 * modally; the dialog frame calls back Build, OnCommand, OnLeftPress and OnPaint. Painting and hit
 * testing share the Cell geometry, so what is drawn is what can be pressed. The fields and the
 * colour follow each other, with a flag that keeps the program's own writes from counting as
 * typing.
 */
#include "platform/win/dialogs/color_dialog.h"

#include <cstdlib>
#include <string>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialogs/dialog_frame.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::win {
namespace {

constexpr COLORREF kBasicColours[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255)};

constexpr int kCellW = 26;
constexpr int kCellH = 22;
constexpr int kBasicTop = 24;
constexpr int kCustomTop = 190;
constexpr RECT kSample{250, 24, 420, 90};

// Lays cells out 8 to a row and trims 2 pixels from each side, which leaves a 4 pixel gap between
// neighbours. Index 9 with top 24 is column 1, row 1: x = 36, y = 46, so the rectangle is 38, 48,
// 60, 66.
RECT Cell(int top, int index) {
    const int x = 10 + (index % 8) * kCellW;
    const int y = top + (index / 8) * kCellH;
    return RECT{x + 2, y + 2, x + kCellW - 2, y + kCellH - 2};
}

class ColorFrame : public internal::DialogFrame {
 public:
    explicit ColorFrame(CHOOSECOLOR& choose) : choose_(choose) {
        // The caller's array, when given, must hold 16 entries. The colours are copied here, so
        // painting never reads the caller's memory.
        for (int i = 0; i < 16; ++i)
            custom_[i] = choose.lpCustColors != nullptr ? choose.lpCustColors[i] : RGB(255, 255, 255);
        colour_ = (choose.Flags & CC_RGBINIT) ? choose.rgbResult & 0xFFFFFF : 0;
        full_ = (choose.Flags & CC_FULLOPEN) != 0;
    }
    COLORREF Colour() const { return colour_; }

    void Build() override {
        AddLabel(10, 6, "Basic colors:");
        AddLabel(10, kCustomTop - 18, "Custom colors:");
        AddControl(kButtonClass, "Define Custom Colors >>", BS_PUSHBUTTON, RECT{10, 240, 218, 264}, kColorDefineCustom);
        AddControl(kButtonClass, "OK", BS_DEFPUSHBUTTON, RECT{10, 272, 100, 296}, IDOK);
        AddControl(kButtonClass, "Cancel", BS_PUSHBUTTON, RECT{118, 272, 218, 296}, IDCANCEL);
        AddLabel(250, 104, "Red:");
        AddLabel(250, 134, "Green:");
        AddLabel(250, 164, "Blue:");
        AddTextField(*this, RECT{300, 100, 360, 122}, kColorRed);
        AddTextField(*this, RECT{300, 130, 360, 152}, kColorGreen);
        AddTextField(*this, RECT{300, 160, 360, 182}, kColorBlue);
        AddControl(kButtonClass, "Add to Custom Colors", BS_PUSHBUTTON, RECT{250, 240, 420, 264}, kColorAddCustom);
        // Both calls look the controls up by id, so they come after the controls are made.
        ShowFullPart(full_);
        ShowFields();
        // Only the button is disabled: with CC_FULLOPEN set as well, the full part is still open.
        if (choose_.Flags & CC_PREVENTFULLOPEN) EnableWindow(Control(kColorDefineCustom), false);
    }

    void OnCommand(int id, int code) override {
        if (id == IDOK && code == BN_CLICKED) End(IDOK);
        if (id == IDCANCEL && code == BN_CLICKED) End(IDCANCEL);
        if (id == kColorDefineCustom && code == BN_CLICKED) ShowFullPart(true);
        if (id == kColorAddCustom && code == BN_CLICKED) {
            // The caller's array is written at once, so an added colour stays there even if the
            // dialog is then cancelled. Slots fill from 0 in each new dialog, and after slot 15
            // the next one is 0 again.
            custom_[nextCustom_] = colour_;
            if (choose_.lpCustColors != nullptr) choose_.lpCustColors[nextCustom_] = colour_;
            nextCustom_ = (nextCustom_ + 1) % 16;
            InvalidateRect(hwnd, nullptr, true);
        }
        // Writes made by ShowFields raise EN_CHANGE too; syncing_ keeps them from being read back
        // as input.
        if ((id == kColorRed || id == kColorGreen || id == kColorBlue) && code == EN_CHANGE && !syncing_) {
            const int shift = id == kColorRed ? 0 : id == kColorGreen ? 8 : 16;
            // Replaces one byte and keeps the other two; red is the lowest byte. With 0x112233 and
            // green typed as 255, the mask leaves 0x110033 and the result is 0x11FF33.
            colour_ = (colour_ & ~(COLORREF{0xFF} << shift)) | (Channel(id) << shift);
            InvalidateRect(hwnd, &kSample, true);
        }
    }

    // Cells do not overlap, so a press matches one swatch at most; a press in a gap changes
    // nothing.
    void OnLeftPress(POINT point) override {
        for (int i = 0; i < 48; ++i)
            if (Inside(Cell(kBasicTop, i), point)) Choose(kBasicColours[i]);
        for (int i = 0; i < 16; ++i)
            if (Inside(Cell(kCustomTop, i), point)) Choose(custom_[i]);
    }

    void OnPaint(HDC dc) override {
        for (int i = 0; i < 48; ++i) Swatch(dc, Cell(kBasicTop, i), kBasicColours[i]);
        for (int i = 0; i < 16; ++i) Swatch(dc, Cell(kCustomTop, i), custom_[i]);
        if (full_) Swatch(dc, kSample, colour_);
    }

 private:
    // Right and bottom edges are outside, as they are for FillRect.
    static bool Inside(const RECT& r, POINT p) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    }
    static void Swatch(HDC dc, const RECT& rect, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        HBRUSH edge = CreateSolidBrush(RGB(64, 64, 64));
        FrameRect(dc, &rect, edge);
        DeleteObject(edge);
    }
    // strtol stops at the first character that is no digit, so "12ab" gives 12 and an empty field
    // 0. The clamp keeps the value in one byte ("300" gives 255, "-5" gives 0), so the shift in
    // OnCommand cannot spill into another channel.
    COLORREF Channel(int id) const {
        const long value = std::strtol(internal::ControlText(Control(id)).c_str(), nullptr, 10);
        return static_cast<COLORREF>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
    // Used for swatches; a typed value does not come through here, since rewriting the fields
    // would disturb the text being typed.
    void Choose(COLORREF colour) {
        colour_ = colour & 0xFFFFFF;
        ShowFields();
        InvalidateRect(hwnd, nullptr, true);
    }
    void ShowFields() {
        syncing_ = true;
        internal::SetControlText(Control(kColorRed), std::to_string(colour_ & 0xFF));
        internal::SetControlText(Control(kColorGreen), std::to_string((colour_ >> 8) & 0xFF));
        internal::SetControlText(Control(kColorBlue), std::to_string((colour_ >> 16) & 0xFF));
        syncing_ = false;
    }
    // The window keeps its size: the fields and the add button are only enabled or disabled, and
    // OnPaint leaves out the sample while full_ is false.
    void ShowFullPart(bool full) {
        full_ = full;
        for (int id : {kColorRed, kColorGreen, kColorBlue, kColorAddCustom})
            EnableWindow(Control(id), full ? true : false);
        InvalidateRect(hwnd, nullptr, true);
    }

    CHOOSECOLOR& choose_;
    COLORREF custom_[16];
    COLORREF colour_ = 0;
    int nextCustom_ = 0;
    bool full_ = false;
    bool syncing_ = false;
};

}  // namespace

RECT ColorDialogBasicCell(int index) { return Cell(kBasicTop, index); }
RECT ColorDialogCustomCell(int index) { return Cell(kCustomTop, index); }

// rgbResult is written only on OK, so a cancelled dialog leaves the caller's colour as it was. 430
// by 306 is the client size.
BOOL ChooseColor(CHOOSECOLOR* choose) {
    if (choose == nullptr) return false;
    ColorFrame frame(*choose);
    if (internal::RunModalDialog(frame, "color", choose->hwndOwner, "Color", 430, 306) != IDOK) return false;
    choose->rgbResult = frame.Colour();
    return true;
}

}  // namespace orv::platform::win
