// The rich edit control's painting: background, the visible lines character by character in their
// formats, the selection and the caret.
#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/controls/richedit/rich_edit_state.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::win::richedit {

namespace {

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Holds what stays the same for all lines of one paint, with the selection already ordered as
// start and end.
struct Painter {
    HDC dc;
    RichEdit& edit;
    bool password;
    bool showSelection;
    LONG selStart;
    LONG selEnd;

    void PaintLine(const Line& line, int left, int top, int right) {
        const RichText& text = edit.text;
        // Kept apart from the screen position because a tab's advance depends on the distance from
        // the line's own left, not on the scroll.
        int x = 0;
        const auto end = static_cast<std::size_t>(line.start + line.length);
        for (auto i = static_cast<std::size_t>(line.start); i < end; ++i) {
            const int advance = Advance(text, edit.fonts, i, x, password);
            const unsigned char shown = ShownCharacter(text.Text(), i, password);
            const int screenX = left + x;
            // Moves on before the tests below, so characters that are not drawn still push the
            // later ones along.
            x += advance;
            if (shown == 0 || screenX >= right) continue;
            // Skips what lies wholly to the left; a character at -3 with advance 8 still shows its
            // last 5 pixels.
            if (screenX + advance <= 0) continue;
            const auto position = static_cast<LONG>(i);
            // The end is exclusive: a selection from 2 to 5 highlights positions 2, 3 and 4.
            const bool selected = showSelection && position >= selStart && position < selEnd;
            if (selected)
                FillColour(dc, RECT{screenX, top, screenX + advance, top + line.height}, GetSysColor(COLOR_HIGHLIGHT));
            // A tab shows its highlight but no glyph; in a password control it is drawn as a star
            // like the rest.
            if (text.Text()[i] == '\t' && !password) continue;
            const Style& style = text.StyleOf(i);
            const StyleFont& font = edit.fonts.Of(text, text.StyleIndexOf(i));
            HGDIOBJ old = SelectObject(dc, font.font);
            SetTextColor(dc, selected           ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                             : style.autoColour ? GetSysColor(COLOR_WINDOWTEXT)
                                                : style.colour);
            const char character = static_cast<char>(shown);
            // Lowers smaller fonts onto the shared baseline: a font with ascent 12 on a line with
            // ascent 20 starts 8 pixels down.
            TextOut(dc, screenX, top + line.ascent - font.ascent, &character, 1);
            // The font belongs to the StyleFonts cache, which deletes it later, so it must not
            // stay selected in this context.
            SelectObject(dc, old);
        }
    }
};

}  // namespace

// Reads the lines as they stand without calling Refresh, so they must be laid out already, with
// `firstLine` a valid index.
void Paint(HWND hwnd, RichEdit& edit) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillColour(dc, client, edit.systemBackground ? GetSysColor(COLOR_WINDOW) : edit.background);
    const bool focused = GetFocus() == hwnd;
    // Without the focus the selection shows only under ES_NOHIDESEL.
    Painter painter{dc,
                    edit,
                    IsPassword(hwnd),
                    focused || (StyleOf(hwnd) & ES_NOHIDESEL) != 0,
                    edit.text.SelStart(),
                    edit.text.SelEnd()};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // Subtracting the first visible line's y puts that line at the top margin.
    const int origin = edit.lines[edit.firstLine].y;
    const int left = kMargin - edit.xScroll;
    for (std::size_t i = edit.firstLine; i < edit.lines.size(); ++i) {
        const Line& line = edit.lines[i];
        const int top = kMargin + line.y - origin;
        // Tops grow down the list, so the first line at or past the bottom edge ends the work.
        if (top >= client.bottom) break;
        painter.PaintLine(line, left, top, client.right);
    }
    // The caret is a bar one pixel wide, drawn over the text and left out while a selection
    // exists.
    if (focused && edit.text.SelStart() == edit.text.SelEnd()) {
        const std::size_t index = LineOf(edit.lines, edit.text.Caret());
        // A caret scrolled off above is skipped; one below falls outside the client area and is
        // clipped.
        if (index >= edit.firstLine) {
            const Line& line = edit.lines[index];
            const int x = left + XOf(edit.text, edit.fonts, line, edit.text.Caret(), painter.password);
            const int top = kMargin + line.y - origin;
            FillColour(dc, RECT{x, top, x + 1, top + line.height}, GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    SetBkMode(dc, oldMode);
    EndPaint(hwnd, &paint);
}

}  // namespace orv::platform::win::richedit
