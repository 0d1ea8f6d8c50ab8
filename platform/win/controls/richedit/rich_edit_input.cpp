// The rich edit control's keys, characters and mouse.
#include <algorithm>
#include <string>

#include "platform/win/controls/control_look.h"
#include "platform/win/controls/richedit/rich_edit_state.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/input/key_codes_internal.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/system/latin1_utf8.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::win::richedit {

namespace {

// Governs edits alone: a read-only control still moves its caret and selects by mouse, since
// HandleInput tests just the enabled state for those.
bool Typable(HWND hwnd) { return IsWindowEnabled(hwnd) && !(StyleOf(hwnd) & ES_READONLY); }

// Moves the caret (extending the selection when `extend`) and keeps it in view.
void MoveCaret(HWND hwnd, RichEdit& edit, LONG to, bool extend) {
    // Extending keeps the anchor where it is; otherwise both ends land on `to`, which collapses
    // the selection.
    edit.text.SetAnchorAndCaret(extend ? edit.text.Anchor() : to, to);
    edit.showCaret = true;
    InvalidateRect(hwnd, nullptr, 1);
}

// The position on the line `delta` lines from the caret's nearest to the goal x.
LONG VerticalTarget(HWND hwnd, RichEdit& edit, long delta) {
    // The lines must follow the current text before LineOf's result indexes them.
    Refresh(hwnd, edit);
    const bool password = IsPassword(hwnd);
    const std::size_t line = LineOf(edit.lines, edit.text.Caret());
    if (edit.goalX < 0) edit.goalX = XOf(edit.text, edit.fonts, edit.lines[line], edit.text.Caret(), password);
    const long last = static_cast<long>(edit.lines.size()) - 1;
    const auto target = static_cast<std::size_t>(std::clamp(static_cast<long>(line) + delta, 0L, last));
    return PositionAt(edit.text, edit.fonts, edit.lines[target], edit.goalX, password);
}

void KeyDown(HWND hwnd, RichEdit& edit, WPARAM key) {
    const bool extend = internal::ShiftHeld();
    const std::string& text = edit.text.Text();
    const LONG caret = edit.text.Caret();
    const bool collapsed = edit.text.SelStart() == edit.text.SelEnd();
    // Any key but the vertical ones drops the goal x, so the next vertical move starts from the
    // caret's own column.
    if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT) edit.goalX = -1;
    switch (key) {
        case VK_LEFT:
            // Without Shift a selection collapses to its near edge instead of stepping a
            // character: with 2 to 5 selected, Left goes to 2 and Right to 5.
            MoveCaret(hwnd, edit,
                      !extend && !collapsed
                          ? edit.text.SelStart()
                          : static_cast<LONG>(PreviousCharacter(text, static_cast<std::size_t>(caret))),
                      extend);
            return;
        case VK_RIGHT:
            MoveCaret(hwnd, edit,
                      !extend && !collapsed ? edit.text.SelEnd()
                                            : static_cast<LONG>(NextCharacter(text, static_cast<std::size_t>(caret))),
                      extend);
            return;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            // A page keeps one line of the old view: 10 visible lines move by 9. The minimum of 1
            // lets a control one line high still move.
            const long page = std::max(1, VisibleLines(hwnd, edit) - 1);
            const long delta = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -page : page;
            MoveCaret(hwnd, edit, VerticalTarget(hwnd, edit, delta), extend);
            return;
        }
        case VK_HOME:
        case VK_END: {
            Refresh(hwnd, edit);
            const Line& line = edit.lines[LineOf(edit.lines, caret)];
            // The length leaves out the break, so End stops in front of it.
            MoveCaret(hwnd, edit, key == VK_HOME ? line.start : line.start + line.length, extend);
            return;
        }
        case VK_DELETE:
            if (!Typable(hwnd)) return;
            if (collapsed) {
                if (caret >= edit.text.Length()) return;
                // Selects the whole next character, so that the replacement below removes it:
                // before a two-byte character at 3 the selection becomes 3 to 5.
                edit.text.SetAnchorAndCaret(caret,
                                            static_cast<LONG>(NextCharacter(text, static_cast<std::size_t>(caret))));
            }
            ReplaceAndNotify(hwnd, edit, std::string());
            return;
        default:
            return;
    }
}

// Works out the text to type and replaces the selection with it; Backspace leaves `typed` empty,
// so the same call deletes.
void Character(HWND hwnd, RichEdit& edit, unsigned code) {
    if (!Typable(hwnd)) return;
    const bool multiLine = IsMultiLine(hwnd);
    std::string typed;
    if (code == 0x08) {
        // With a selection, Backspace removes just that; otherwise it first selects the character
        // before the caret, and at position 0 there is none.
        if (edit.text.SelStart() == edit.text.SelEnd()) {
            const LONG caret = edit.text.Caret();
            if (caret == 0) return;
            edit.text.SetAnchorAndCaret(
                static_cast<LONG>(PreviousCharacter(edit.text.Text(), static_cast<std::size_t>(caret))), caret);
        }
    } else if (code == '\r' || code == '\n') {
        if (!multiLine || !(StyleOf(hwnd) & ES_WANTRETURN)) return;
        // Either code is stored as a lone line feed, the break that LayOut looks for.
        typed = "\n";
    } else if (code == '\t') {
        if (!multiLine) return;
        typed = "\t";
    } else if (code < 0x20 || code == 0x7F) {
        return;
    } else {
        AppendUtf8(typed, code);
    }
    ReplaceAndNotify(hwnd, edit, typed);
}

// The position under a client point.
LONG PositionAtPoint(HWND hwnd, RichEdit& edit, int x, int y) {
    Refresh(hwnd, edit);
    // Turns the client y into a y in the whole text: with the first visible line at 60, a click at
    // 11 gives 11 - 1 + 60 = 70.
    const int textY = y - kMargin + edit.lines[edit.firstLine].y;
    // Stops at the last line at the latest, so a point below the text lands there.
    std::size_t line = 0;
    while (line + 1 < edit.lines.size() && textY >= edit.lines[line].y + edit.lines[line].height) ++line;
    if (textY < 0) line = 0;
    return PositionAt(edit.text, edit.fonts, edit.lines[line], x - kMargin + edit.xScroll, IsPassword(hwnd));
}

}  // namespace

LRESULT HandleInput(HWND hwnd, RichEdit& edit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            if (IsWindowEnabled(hwnd)) KeyDown(hwnd, edit, wParam);
            return 0;
        case WM_CHAR:
            Character(hwnd, edit, static_cast<unsigned>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            const LONG at = PositionAtPoint(hwnd, edit, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // A click picks a new column, so the kept one no longer counts.
            edit.goalX = -1;
            MoveCaret(hwnd, edit, at, internal::ShiftHeld());
            edit.dragging = true;
            // Capture keeps the moves and the button release coming here when the pointer leaves
            // the window during a drag.
            SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Extending keeps the anchor where the button went down, so the selection can grow to
            // either side of it.
            if (edit.dragging && GetCapture() == hwnd)
                MoveCaret(hwnd, edit, PositionAtPoint(hwnd, edit, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
            return 0;
        case WM_LBUTTONUP:
            if (edit.dragging) {
                // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED back here before it
                // returns.
                edit.dragging = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Losing the capture to another window ends the drag too, so later moves select
            // nothing.
            edit.dragging = false;
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace orv::platform::win::richedit
