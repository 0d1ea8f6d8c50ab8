#pragma once
// The state of one rich edit control and what its message handling, input and painting share.
// Internal to the rich edit control.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/win/controls/richedit/rich_layout.h"
#include "platform/win/controls/richedit/rich_text.h"

namespace orv::platform::win::richedit {

// The text's inset from the client's top-left corner.
inline constexpr int kMargin = 1;

struct RichEdit {
    RichText text;
    StyleFonts fonts;
    DWORD eventMask = 0;
    std::size_t limit = kRichEditDefaultLimit;
    bool systemBackground = true;
    COLORREF background = 0;

    std::vector<Line> lines;
    bool stale = true;          // the lines no longer follow the text or the client size
    bool showCaret = false;     // scroll to the caret when the lines are next laid out
    std::size_t firstLine = 0;  // the first visible line
    int xScroll = 0;            // pixels scrolled sideways
    int goalX = -1;             // the x that Up and Down keep, -1 for the caret's own
    bool dragging = false;
};

// The control's state; null for a window that is no rich edit (or is gone).
RichEdit* Find(HWND hwnd);
DWORD StyleOf(HWND hwnd);
bool IsMultiLine(HWND hwnd);
bool IsPassword(HWND hwnd);

// Lays the text out when stale, keeps the scroll in range (and the caret in view when asked) and
// sets the standard scroll bars; a fresh layout leaves the window to be repainted.
void Refresh(HWND hwnd, RichEdit& edit);
// Marks the lines stale and the window for repainting.
void Touch(HWND hwnd, RichEdit& edit, bool caretInView);
// The number of lines that fit in the client area from the first visible line (at least 1).
int VisibleLines(HWND hwnd, RichEdit& edit);
// Scrolls by lines (clamped to the text) and sideways by pixels.
void ScrollBy(HWND hwnd, RichEdit& edit, long lines, long pixels);

// Replaces the selection with the text (already in the control's form) and tells the parent of
// the change. False when the text did not change. The parent may destroy the control: callers
// touch nothing of it afterwards.
bool ReplaceAndNotify(HWND hwnd, RichEdit& edit, const std::string& text);

// Keys, characters and the mouse.
LRESULT HandleInput(HWND hwnd, RichEdit& edit, UINT message, WPARAM wParam, LPARAM lParam);
void Paint(HWND hwnd, RichEdit& edit);

}  // namespace orv::platform::win::richedit
