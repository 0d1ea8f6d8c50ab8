/*
 * Lets the user pick an installed font family, style, size and effects in a modal dialog and
 * writes the choice into the caller's CHOOSEFONT. The installed styles are read once, when the
 * frame is constructed, and selecting a family refills the style list from them. The controls hold
 * the current choice, and both the sample and the answer are built from them by one routine. OK
 * copies the choice into plain fields before the dialog ends, and the caller's structure is
 * written only after that, so a cancelled dialog changes nothing.
 */
#include "platform/win/dialogs/font_dialog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/font_list.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialogs/dialog_frame.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::win {
namespace {

struct NamedColour {
    const char* name;
    COLORREF colour;
};
// A colour's position here is also its row in the colour list, so the rows must be added in this
// order. Black has to stay first, because row 0 is selected when the caller's colour matches none.
constexpr NamedColour kColours[kFontColourCount] = {
    {"Black", RGB(0, 0, 0)},      {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},  {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},   {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},      {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},     {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)}};

constexpr RECT kSample{250, 200, 470, 260};

// The size field in tenths of a point: digits with at most one decimal point; 0 when unreadable.
int TenthsOf(const std::string& text) {
    char* end = nullptr;
    // strtod stops at the first character it cannot use, and `end` still at the start means no
    // number was found. The test !(points > 0) turns away NaN along with zero and negatives.
    // "10.5" gives 105 and "2000" gives 0.
    const double points = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !(points > 0) || points > 1638) return 0;
    return static_cast<int>(std::lround(points * 10));
}

class FontFrame : public internal::DialogFrame {
 public:
    explicit FontFrame(CHOOSEFONT& choose) : choose_(choose), styles_(ListInstalledFontStyles()) {
        // Comparing with the last name alone removes duplicates only when the styles of one family
        // stand next to each other, so this relies on the list being grouped by family.
        for (const auto& style : styles_)
            if (families_.empty() || families_.back() != style.family) families_.push_back(style.family);
    }

    int FocusId() const override { return kFontFamily; }

    void Build() override {
        const bool effects = (choose_.Flags & CF_EFFECTS) != 0;
        AddLabel(10, 6, "Font:");
        AddLabel(190, 6, "Font style:");
        AddLabel(330, 6, "Size:");
        HWND family = AddControl(kListBoxClass, "", LBS_NOTIFY | WS_VSCROLL, RECT{10, 24, 180, 180}, kFontFamily);
        for (const auto& name : families_) SendMessage(family, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        AddControl(kListBoxClass, "", LBS_NOTIFY | WS_VSCROLL, RECT{190, 24, 320, 180}, kFontStyle);
        AddTextField(*this, RECT{330, 24, 400, 46}, kFontSize);
        AddLabel(10, 190, "Effects");
        AddControl(kButtonClass, "Strikeout", BS_AUTOCHECKBOX, RECT{10, 206, 120, 226}, kFontStrikeOut);
        AddControl(kButtonClass, "Underline", BS_AUTOCHECKBOX, RECT{10, 230, 120, 250}, kFontUnderline);
        AddLabel(130, 190, "Color:");
        HWND colour = AddControl(kComboBoxClass, "", CBS_DROPDOWNLIST, RECT{130, 206, 240, 228}, kFontColour);
        int chosen = 0;
        for (int i = 0; i < kFontColourCount; ++i) {
            SendMessage(colour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kColours[i].name));
            if (kColours[i].colour == (choose_.rgbColors & 0xFFFFFF)) chosen = i;
        }
        SendMessage(colour, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
        for (int id : {kFontStrikeOut, kFontUnderline, kFontColour}) EnableWindow(Control(id), effects ? true : false);
        AddLabel(250, 184, "Sample");
        AddControl(kButtonClass, "OK", BS_DEFPUSHBUTTON, RECT{410, 24, 470, 48}, IDOK);
        AddControl(kButtonClass, "Cancel", BS_PUSHBUTTON, RECT{410, 56, 470, 80}, IDCANCEL);
        int first = 0;
        // The face name has to match exactly, case included; without a match the first family
        // stays chosen.
        if ((choose_.Flags & CF_INITTOLOGFONTSTRUCT) && choose_.lpLogFont != nullptr)
            for (std::size_t i = 0; i < families_.size(); ++i)
                if (families_[i] == choose_.lpLogFont->lfFaceName) first = static_cast<int>(i);
        if (!families_.empty()) {
            SendMessage(family, LB_SETCURSEL, static_cast<WPARAM>(first), 0);
            // Called last because it writes to the style list and the size field, which must exist
            // by then.
            FillStyles();
        }
    }

    void OnCommand(int id, int code) override {
        if (id == IDCANCEL && code == BN_CLICKED) End(IDCANCEL);
        // OK does nothing until a style is selected and the size reads as more than zero, so the
        // dialog stays open.
        if (id == IDOK && code == BN_CLICKED && Chosen() != nullptr && Tenths() > 0) {
            // The answer is read while the controls still stand.
            answered = Fill(answerFont);
            answerTenths = Tenths();
            answerColour = Colour();
            answerStyle = Chosen()->style;
            End(IDOK);
        }
        if (id == kFontFamily && code == LBN_SELCHANGE) FillStyles();
        if ((id == kFontStyle && code == LBN_SELCHANGE) || (id == kFontSize && code == EN_CHANGE) ||
            id == kFontStrikeOut || id == kFontUnderline || (id == kFontColour && code == CBN_SELCHANGE))
            InvalidateRect(hwnd, &kSample, true);
    }

    void OnPaint(HDC dc) override {
        LOGFONT font{};
        if (!Fill(font)) return;
        HFONT made = CreateFontIndirect(&font);
        HGDIOBJ old = SelectObject(dc, made);
        SetTextColor(dc, Colour());
        TextOut(dc, kSample.left + 8, kSample.top + 8, "AaBbYyZz", 8);
        SelectObject(dc, old);
        DeleteObject(made);
    }

    // The chosen family and style; null while none is chosen.
    const InstalledFontStyle* Chosen() const {
        // The returned pointer refers into familyStyles_, so it holds only until FillStyles next
        // clears that vector.
        const LRESULT index = SendMessage(Control(kFontStyle), LB_GETCURSEL, 0, 0);
        return index >= 0 && static_cast<std::size_t>(index) < familyStyles_.size() ? &familyStyles_[index] : nullptr;
    }
    std::string SizeText() const { return internal::ControlText(Control(kFontSize)); }
    int Tenths() const { return TenthsOf(SizeText()); }
    COLORREF Colour() const {
        if (!(choose_.Flags & CF_EFFECTS)) return 0;
        const LRESULT index = SendMessage(Control(kFontColour), CB_GETCURSEL, 0, 0);
        return index >= 0 && index < kFontColourCount ? kColours[index].colour : 0;
    }
    // The answer at OK.
    bool answered = false;
    LOGFONT answerFont{};
    int answerTenths = 0;
    COLORREF answerColour = 0;
    std::string answerStyle;

    // Reads the controls into `font`; false, with `font` untouched, when no style is selected.
    // Size 12 is 120 tenths, and 120 * 96 / 720 = 16, so lfHeight becomes -16; size 10 gives 13.33
    // and so -13.
    bool Fill(LOGFONT& font) const {
        const InstalledFontStyle* style = Chosen();
        if (style == nullptr) return false;
        // A name of LF_FACESIZE - 1 characters or more is copied without a zero, so callers pass a
        // zeroed LOGFONT, whose last byte then ends the name.
        std::strncpy(font.lfFaceName, style->family.c_str(), LF_FACESIZE - 1);
        font.lfWeight = style->weight;
        font.lfItalic = style->italic ? 1 : 0;
        const bool effects = (choose_.Flags & CF_EFFECTS) != 0;
        font.lfUnderline = effects && SendMessage(Control(kFontUnderline), BM_GETCHECK, 0, 0) == BST_CHECKED;
        font.lfStrikeOut = effects && SendMessage(Control(kFontStrikeOut), BM_GETCHECK, 0, 0) == BST_CHECKED;
        // Points to pixels at 96 dots per inch, as a character height.
        font.lfHeight = -static_cast<LONG>(std::lround(Tenths() * 96.0 / 720.0));
        return true;
    }

 private:
    // Rebuilds the style list for the selected family. familyStyles_ is filled in step with the
    // rows, so a row number from the list box indexes it directly; sorting or skipping rows on one
    // side only would make Chosen return the wrong style.
    void FillStyles() {
        const LRESULT index = SendMessage(Control(kFontFamily), LB_GETCURSEL, 0, 0);
        familyStyles_.clear();
        HWND list = Control(kFontStyle);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        if (index < 0 || static_cast<std::size_t>(index) >= families_.size()) return;
        int regular = 0;
        for (const auto& style : styles_) {
            if (style.family != families_[static_cast<std::size_t>(index)]) continue;
            // The size before the push is the row this style is about to take: with Bold first and
            // Regular second, regular becomes 1. A family without an upright weight of 400 opens
            // on row 0.
            if (style.weight == 400 && !style.italic) regular = static_cast<int>(familyStyles_.size());
            familyStyles_.push_back(style);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style.style.c_str()));
        }
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(regular), 0);
        // Only an empty field gets the default, so a size already typed survives a change of
        // family.
        if (SizeText().empty()) internal::SetControlText(Control(kFontSize), "10");
        InvalidateRect(hwnd, &kSample, true);
    }

    CHOOSEFONT& choose_;
    std::vector<InstalledFontStyle> styles_;
    std::vector<std::string> families_;
    std::vector<InstalledFontStyle> familyStyles_;
};

}  // namespace

COLORREF FontDialogColour(int index) { return index >= 0 && index < kFontColourCount ? kColours[index].colour : 0; }

BOOL ChooseFont(CHOOSEFONT* choose) {
    if (choose == nullptr) return false;
    FontFrame frame(*choose);
    if (internal::RunModalDialog(frame, "font", choose->hwndOwner, "Font", 480, 270) != IDOK || !frame.answered)
        return false;
    if (choose->lpLogFont != nullptr) *choose->lpLogFont = frame.answerFont;
    choose->iPointSize = frame.answerTenths;
    if (choose->Flags & CF_EFFECTS) choose->rgbColors = frame.answerColour;
    if (choose->lpszStyle != nullptr) {
        // strncpy pads a short name with zeros, so the caller's buffer is written over its full
        // LF_FACESIZE bytes and must be that long even for "Bold".
        std::strncpy(choose->lpszStyle, frame.answerStyle.c_str(), LF_FACESIZE - 1);
        choose->lpszStyle[LF_FACESIZE - 1] = '\0';
    }
    return true;
}

}  // namespace orv::platform::win
