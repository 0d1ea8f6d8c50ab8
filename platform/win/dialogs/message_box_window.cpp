/*
 * Measures, shows and runs a message box, returning the ID of the button that answered it. One
 * layout routine works out the rectangles from the text and type; the frame runs it in its
 * constructor, then takes the client size, the buttons and the painting positions from the result.
 * The text is broken into lines once for measuring and again for painting, so both must use the
 * same font. Windows disabled at the start are enabled again whether or not the box opened, and
 * before it is destroyed. A result of 0 means no button answered.
 */
#include "platform/win/dialogs/message_box_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/dialogs/dialog_frame.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::platform::win {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 440;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;
constexpr int kMinClientWidth = 160;

struct ButtonRow {
    int count;
    int ids[3];
    const char* names[3];
};

ButtonRow RowOf(unsigned type) {
    // The low four bits of the type choose the buttons; MB_OK and any value not listed here get OK
    // alone.
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {2, {IDOK, IDCANCEL}, {"OK", "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {3, {IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}};
        case MB_YESNOCANCEL:
            return {3, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}};
        case MB_YESNO:
            return {2, {IDYES, IDNO}, {"Yes", "No"}};
        case MB_RETRYCANCEL:
            return {2, {IDRETRY, IDCANCEL}, {"Retry", "Cancel"}};
        default:
            return {1, {IDOK}, {"OK"}};
    }
}

// What Escape and the close button answer: Cancel where the box has it, OK in a box with OK alone,
// else nothing (0).
int EscapeAnswer(const ButtonRow& row) {
    for (int i = 0; i < row.count; ++i)
        if (row.ids[i] == IDCANCEL) return IDCANCEL;
    return row.count == 1 && row.ids[0] == IDOK ? IDOK : 0;
}

// The text's lines in the GUI font selected into `dc`: a line for each '\n' (a '\r' is dropped), a
// line wider than the box allows broken after the last space that keeps it narrow enough (a word
// wider than that stands alone).
std::vector<std::string> LinesOf(HDC dc, const char* text) {
    std::vector<std::string> lines;
    auto width = [dc](const std::string& line) {
        SIZE size{};
        GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
        return size.cx;
    };
    std::string all = text != nullptr ? text : "";
    all.erase(std::remove(all.begin(), all.end(), '\r'), all.end());
    std::size_t at = 0;
    for (;;) {
        // find returns npos after the last '\n', and min turns that into the end of the text.
        // Empty text therefore still gives one empty line, and "a\n" gives "a" and an empty line.
        const std::size_t end = std::min(all.find('\n', at), all.size());
        std::string paragraph = all.substr(at, end - at);
        // Each round moves one line out of the paragraph. If "aaa bbb" fits and "aaa bbb ccc" does
        // not, the spaces at 3 and 7 both pass, cut is 7, and "ccc" is left for the next round.
        // Erasing cut + 1 characters drops the space as well and always shortens the paragraph, so
        // the loop ends.
        while (width(paragraph) > kMaxTextWidth) {
            std::size_t cut = std::string::npos;
            for (std::size_t space = paragraph.find(' '); space != std::string::npos;
                 space = paragraph.find(' ', space + 1)) {
                if (width(paragraph.substr(0, space)) > kMaxTextWidth) break;
                cut = space;
            }
            // No space kept the line narrow enough: the first word is too wide by itself and is
            // cut off at its own end. With no space at all the paragraph is left whole, wider than
            // kMaxTextWidth, and LayOut widens the box to hold it.
            if (cut == std::string::npos) cut = paragraph.find(' ');
            if (cut == std::string::npos) break;
            lines.push_back(paragraph.substr(0, cut));
            paragraph.erase(0, cut + 1);
        }
        lines.push_back(paragraph);
        if (end == all.size()) break;
        at = end + 1;
    }
    return lines;
}

int LineHeight(HDC dc) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // 13 stands in when no height was obtained; a height of 0 would paint the lines on top of each
    // other.
    return metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

// A memory device context with the GUI font, for measuring.
class MeasuringDc {
 public:
    // The font is a stock object, so it is not deleted here and need not be deselected before
    // DeleteDC.
    MeasuringDc() : dc_(CreateCompatibleDC(nullptr)) { SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT)); }
    ~MeasuringDc() { DeleteDC(dc_); }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    HDC get() const { return dc_; }

 private:
    HDC dc_;
};

// Stacks the text, with any icon to its left, over a centred button row. Take an OK box without an
// icon whose one line is 100 by 13: the text spans x 12 to 112 and y 12 to 25, the width is the
// largest of 124, 99 and 160, the buttons start at 25 + 16 = 41, the client area is 160 by 76, and
// the button spans x 42 to 117.
MessageBoxLayout LayOut(HDC dc, const char* text, unsigned type) {
    MessageBoxLayout layout;
    const bool icon = (type & 0xF0) != 0;
    if (icon) layout.icon = RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
    const std::vector<std::string> lines = LinesOf(dc, text);
    int widest = 0;
    for (const std::string& line : lines) {
        SIZE size{};
        GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    const int textHeight = static_cast<int>(lines.size()) * LineHeight(dc);
    const int left = icon ? layout.icon.right + kMargin : kMargin;
    const int top = kMargin + (icon && textHeight < kIconSize ? (kIconSize - textHeight) / 2 : 0);
    layout.text = RECT{left, top, left + widest, top + textHeight};

    const ButtonRow row = RowOf(type);
    const int rowWidth = row.count * kButtonWidth + (row.count - 1) * kButtonGap;
    const int contentBottom = std::max<int>(layout.text.bottom, icon ? layout.icon.bottom : 0);
    // Three buttons need 3 * 75 + 2 * 8 = 241, so such a box is at least 265 wide however short
    // its text.
    const int width =
        std::max({static_cast<int>(layout.text.right) + kMargin, rowWidth + 2 * kMargin, kMinClientWidth});
    const int buttonsTop = contentBottom + 16;
    layout.client = SIZE{width, buttonsTop + kButtonHeight + kMargin};
    layout.buttonCount = row.count;
    const int first = (width - rowWidth) / 2;
    for (int i = 0; i < row.count; ++i) {
        const int x = first + i * (kButtonWidth + kButtonGap);
        layout.buttonIds[i] = row.ids[i];
        layout.buttons[i] = RECT{x, buttonsTop, x + kButtonWidth, buttonsTop + kButtonHeight};
    }
    return layout;
}

// The icons, drawn: a red disc with a white cross (error), a yellow triangle with a black '!'
// (warning), and blue discs with a white 'i' (information) or '?' (question).
void DrawIcon(HDC dc, const RECT& box, unsigned type) {
    const unsigned kind = type & 0xF0;
    const bool warning = kind == MB_ICONWARNING;
    const COLORREF fill = kind == MB_ICONERROR ? RGB(200, 30, 30) : warning ? RGB(250, 210, 40) : RGB(40, 90, 200);
    const COLORREF mark = warning ? RGB(0, 0, 0) : RGB(255, 255, 255);
    HPEN pen = CreatePen(PS_SOLID, 1, warning ? RGB(120, 90, 0) : RGB(20, 20, 20));
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    if (warning) {
        // Row by row: the triangle widens from its top point to its base.
        HPEN fillPen = CreatePen(PS_SOLID, 1, fill);
        SelectObject(dc, fillPen);
        const int middle = (box.left + box.right) / 2;
        for (int y = box.top + 1; y < box.bottom - 1; ++y) {
            // In a 32-pixel box half grows from 0 on the first row to 15 on the last. LineTo
            // leaves out its end point, hence the + 1, which keeps the row symmetrical about the
            // middle.
            const int half = (y - box.top) * (RectWidth(box)) / 2 / (RectHeight(box));
            MoveToEx(dc, middle - half, y, nullptr);
            LineTo(dc, middle + half + 1, y);
        }
        SelectObject(dc, pen);
        DeleteObject(fillPen);
    } else {
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
    }
    LOGFONT font{};
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    HFONT bold = CreateFontIndirect(&font);
    HGDIOBJ oldFont = SelectObject(dc, bold);
    const char* glyph = kind == MB_ICONERROR ? "X" : warning ? "!" : kind == MB_ICONQUESTION ? "?" : "i";
    SIZE size{};
    GetTextExtentPoint32(dc, glyph, 1, &size);
    const COLORREF oldText = SetTextColor(dc, mark);
    const int below = warning ? 4 : 0;  // the triangle's weight lies low
    TextOut(dc, (box.left + box.right - size.cx) / 2, (box.top + box.bottom - size.cy) / 2 + below, glyph, 1);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);
    DeleteObject(bold);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

class MessageBoxFrame : public internal::DialogFrame {
 public:
    MessageBoxFrame(const char* text, unsigned type) : text_(text != nullptr ? text : ""), type_(type) {
        // Measured here, before any window exists, because Open has to be given the client size.
        // text_ is a copy, so the caller's pointer is not needed for later painting.
        MeasuringDc dc;
        layout_ = LayOut(dc.get(), text_.c_str(), type_);
    }
    const MessageBoxLayout& Layout() const { return layout_; }

    void Build() override {
        const ButtonRow row = RowOf(type_);
        for (int i = 0; i < row.count; ++i)
            AddControl(kButtonClass, row.names[i], i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, layout_.buttons[i],
                       row.ids[i]);
    }
    int FocusId() const override { return layout_.buttonIds[0]; }
    int DefaultId() const override { return layout_.buttonIds[0]; }

    void OnCommand(int id, int code) override {
        if (code != BN_CLICKED) return;
        for (int i = 0; i < layout_.buttonCount; ++i)
            if (layout_.buttonIds[i] == id) End(id);
    }
    void OnEscape() override {
        if (const int answer = EscapeAnswer(RowOf(type_))) End(answer);
    }
    void OnCloseBox() override { OnEscape(); }

    void OnPaint(HDC dc) override {
        if (layout_.icon.right > layout_.icon.left) DrawIcon(dc, layout_.icon, type_);
        const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // These lines match layout_.text only while `dc` has the font that MeasuringDc selects;
        // another font could break them elsewhere and run past the rectangle.
        const std::vector<std::string> lines = LinesOf(dc, text_.c_str());
        const int height = LineHeight(dc);
        for (std::size_t i = 0; i < lines.size(); ++i)
            internal::DialogFramePaintText(dc, layout_.text.left, layout_.text.top + static_cast<int>(i) * height,
                                           lines[i]);
        SetTextColor(dc, old);
    }

 private:
    std::string text_;
    unsigned type_;
    MessageBoxLayout layout_;
};

}  // namespace

MessageBoxLayout LayOutMessageBox(const char* text, unsigned type) {
    MeasuringDc dc;
    return LayOut(dc.get(), text, type);
}

int RunMessageBoxWindow(HWND owner, const char* text, const char* caption, unsigned type) {
    std::vector<HWND> disabled = internal::DisableWindows(owner, (type & MB_TASKMODAL) != 0);
    MessageBoxFrame frame(text, type);
    frame.forPerson = true;
    frame.exStyle = (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    int answer = 0;
    if (frame.Open(owner, caption != nullptr ? caption : "", frame.Layout().client.cx, frame.Layout().client.cy)) {
        HWND window = frame.hwnd;
        answer = internal::RunDialogLoop(frame);
        if (!frame.ended) answer = 0;
        // Enabled first, the owner takes the activation back when the box goes.
        internal::EnableWindows(disabled);
        // Emptying the list leaves the second EnableWindows below nothing to do after a normal
        // run; that call serves a box that failed to open.
        disabled.clear();
        if (IsWindow(window)) DestroyWindow(window);
    }
    internal::EnableWindows(disabled);
    return answer;
}

}  // namespace orv::platform::win
