// The rich edit control's window procedure: its messages, its state and its scrolling.
#include "platform/win/controls/richedit/rich_edit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/drawing_objects.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/controls/richedit/rich_edit_internal.h"
#include "platform/win/controls/richedit/rich_edit_state.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::platform::win {

namespace richedit {

namespace {

// Guards the table of controls, not the states in it: Find hands out a plain pointer and lets the
// lock go. As a local static it is built on first use, so it is ready however early the first
// control is created.
std::mutex& EditsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Owns the state of a control from WM_NCCREATE to WM_NCDESTROY. Access it with EditsMutex held.
// States are held by pointer, so their addresses stay the same while other controls come and go.
std::unordered_map<HWND, std::unique_ptr<RichEdit>>& Edits() {
    static std::unordered_map<HWND, std::unique_ptr<RichEdit>> edits;
    return edits;
}

int ClientWidth(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return RectWidth(client);
}

int ClientHeight(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return RectHeight(client);
}

// A wrapping control does not scroll sideways: ShowCaret and ScrollBy leave xScroll alone when
// this is true, and Refresh lays out with a wrap width of 0 when it is false.
bool Wraps(HWND hwnd) { return IsMultiLine(hwnd) && !(StyleOf(hwnd) & ES_AUTOHSCROLL); }

// The vertical bar counts lines and the horizontal one pixels. Refresh calls this with its flags
// already cleared, because VisibleLines calls Refresh again.
void SyncScrollBars(HWND hwnd, RichEdit& edit) {
    const DWORD style = StyleOf(hwnd);
    if (style & WS_VSCROLL) {
        // The range includes its end, so 40 lines give 0 to 39. The page is the number of whole
        // lines in view.
        SCROLLINFO info{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        static_cast<int>(edit.lines.size()) - 1,
                        static_cast<UINT>(VisibleLines(hwnd, edit)),
                        static_cast<int>(edit.firstLine),
                        0};
        SetScrollInfo(hwnd, SB_VERT, &info, 1);
    }
    if (style & WS_HSCROLL) {
        // This measures the laid-out lines, so it runs only for a control that has the horizontal
        // bar.
        const int widest = WidestLine(edit.text, edit.fonts, edit.lines, IsPassword(hwnd));
        SCROLLINFO info{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        std::max(0, widest + 2 * kMargin),
                        static_cast<UINT>(std::max(1, ClientWidth(hwnd))),
                        edit.xScroll,
                        0};
        SetScrollInfo(hwnd, SB_HORZ, &info, 1);
    }
}

// Keeps the caret's line and x inside the client area.
void ShowCaret(HWND hwnd, RichEdit& edit) {
    // Needs lines that match the text, so it runs from Refresh after the layout.
    const std::size_t line = LineOf(edit.lines, edit.text.Caret());
    if (line < edit.firstLine) edit.firstLine = line;
    const int height = ClientHeight(hwnd) - 2 * kMargin;
    while (edit.firstLine < line &&
           edit.lines[line].y + edit.lines[line].height - edit.lines[edit.firstLine].y > height)
        ++edit.firstLine;
    if (Wraps(hwnd)) return;
    const int x = XOf(edit.text, edit.fonts, edit.lines[line], edit.text.Caret(), IsPassword(hwnd));
    // The extra pixel leaves room for the caret after the last character; Refresh wraps at the
    // same width.
    const int width = ClientWidth(hwnd) - 2 * kMargin - 1;
    // Jumping by a third of the width keeps the text from scrolling again at each further step.
    // With width 300 and xScroll 200, a caret at 150 gives 50, and one at 600 gives 400, so in
    // either case 100 pixels lie between the caret and the edge it crossed.
    if (x < edit.xScroll) edit.xScroll = std::max(0, x - width / 3);
    if (x > edit.xScroll + width) edit.xScroll = x - width + width / 3;
}

// The previous colour, in the form EM_SETBKGNDCOLOR answers.
LRESULT SetBackground(HWND hwnd, RichEdit& edit, WPARAM useSystem, LPARAM colour) {
    // Must be read before the fields change; it is the colour in force, which is not the stored
    // one while the window colour is used.
    const COLORREF previous = edit.systemBackground ? GetSysColor(COLOR_WINDOW) : edit.background;
    edit.systemBackground = useSystem != 0;
    // The mask drops the high byte and keeps the three colour bytes. The colour is stored even
    // when wParam picks the window colour.
    edit.background = static_cast<COLORREF>(colour) & 0xFFFFFF;
    InvalidateRect(hwnd, nullptr, 1);
    return previous;
}

LONG LineIndex(HWND hwnd, RichEdit& edit, std::intptr_t line) {
    Refresh(hwnd, edit);
    if (line == -1) line = static_cast<std::intptr_t>(LineOf(edit.lines, edit.text.Caret()));
    if (line < 0 || static_cast<std::size_t>(line) >= edit.lines.size()) return -1;
    return edit.lines[static_cast<std::size_t>(line)].start;
}

LONG LineFromChar(HWND hwnd, RichEdit& edit, std::intptr_t position) {
    Refresh(hwnd, edit);
    if (position < 0) position = edit.text.SelStart() == edit.text.SelEnd() ? edit.text.Caret() : edit.text.SelStart();
    // Capped before the cast, since a 64-bit position above LONG_MAX would otherwise turn into
    // some other number.
    return static_cast<LONG>(LineOf(edit.lines, static_cast<LONG>(std::min<std::intptr_t>(position, LONG_MAX))));
}

LONG LineLength(HWND hwnd, RichEdit& edit, std::intptr_t position) {
    Refresh(hwnd, edit);
    // A negative position asks for the unselected characters on the lines the selection touches.
    // In "hello\nworld" with 2 to 8 selected, 2 stand before the selection and 11 - 8 = 3 after
    // it, so the answer is 5.
    if (position < 0) {
        const Line& first = edit.lines[LineOf(edit.lines, edit.text.SelStart())];
        const Line& last = edit.lines[LineOf(edit.lines, edit.text.SelEnd())];
        return (edit.text.SelStart() - first.start) + (last.start + last.length - edit.text.SelEnd());
    }
    // The position just after the last character is still valid and belongs to the last line. This
    // test also makes the cast below fit.
    if (position > edit.text.Length()) return 0;
    return edit.lines[LineOf(edit.lines, static_cast<LONG>(position))].length;
}

// Copies at most `room` bytes of start..end (a range within the text) and a zero.
LONG CopyRange(const RichEdit& edit, LONG start, LONG end, char* out) {
    // The buffer must have room for end - start bytes and the zero; the result does not count the
    // zero.
    if (out == nullptr) return 0;
    const LONG count = std::max<LONG>(0, end - start);
    std::memcpy(out, edit.text.Text().data() + start, static_cast<std::size_t>(count));
    out[count] = '\0';
    return count;
}

// Out-of-range ends are pulled into the text. With 10 bytes of text, 4 to -1 copies 6 bytes, while
// 8 to 3 becomes the empty range 8 to 8 and writes just the zero.
LRESULT TextRange(RichEdit& edit, TEXTRANGE* range) {
    if (range == nullptr || range->lpstrText == nullptr) return 0;
    const LONG length = edit.text.Length();
    const LONG start = std::clamp<LONG>(range->chrg.cpMin, 0, length);
    const LONG end = range->chrg.cpMax < 0 || range->chrg.cpMax > length ? length : range->chrg.cpMax;
    return CopyRange(edit, start, std::max(start, end), range->lpstrText);
}

// A record whose cbSize is too small is refused before its other fields are read.
LRESULT SetCharFormat(HWND hwnd, RichEdit& edit, WPARAM which, const CHARFORMAT* format) {
    if (format == nullptr || format->cbSize < sizeof(CHARFORMAT)) return 0;
    // SCF_ALL is tested first, so it wins when both flags are set; with neither, the default
    // format is set.
    if (which & SCF_ALL)
        edit.text.FormatAll(*format);
    else if (which & SCF_SELECTION)
        edit.text.FormatSelection(*format);
    else
        edit.text.SetDefault(*format);
    // A new size or face can move line breaks, so the lines are laid out again, but the view does
    // not jump to the caret.
    Touch(hwnd, edit, false);
    return 1;
}

LRESULT GetCharFormat(RichEdit& edit, WPARAM which, CHARFORMAT* format) {
    // The caller must fill in cbSize beforehand, since the whole record is overwritten below.
    if (format == nullptr || format->cbSize < sizeof(CHARFORMAT)) return 0;
    *format = (which & SCF_SELECTION) ? edit.text.SelectionFormat() : FormatOf(edit.text.Default());
    return format->dwMask;
}

// Replaces everything through the selection, so the text limit holds here as it does for
// EM_REPLACESEL.
LRESULT SetText(HWND hwnd, RichEdit& edit, const char* text) {
    edit.text.Select(0, -1);
    const bool changed = edit.text.ReplaceSelection(NormaliseBreaks(text, IsMultiLine(hwnd)), edit.limit);
    // Setting an empty text on an empty control ends here, with no repaint and no EN_CHANGE.
    if (!changed && edit.text.Length() == 0) return 1;
    edit.text.Select(0, 0);
    Touch(hwnd, edit, true);
    // Sent last, so a parent that queries the control from its handler finds the new text and gets
    // fresh lines through Refresh.
    if (edit.eventMask & ENM_CHANGE) NotifyParent(hwnd, EN_CHANGE);
    return 1;
}

// Turns a request into a distance from the present place, in lines or pixels, and leaves the
// limits to ScrollBy.
void Scroll(HWND hwnd, RichEdit& edit, int bar, WORD request) {
    Refresh(hwnd, edit);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    // The thumb's place comes from the scroll bar, as the message carries only 16 bits of it.
    const int thumb = GetScrollInfo(hwnd, bar, &info) ? info.nTrackPos : 0;
    const bool vertical = bar == SB_VERT;
    // A page keeps one line or 8 pixels of the old view: with 10 lines visible it moves by 9.
    const long page = vertical ? std::max(1, VisibleLines(hwnd, edit) - 1) : std::max(1, ClientWidth(hwnd) - 8);
    const long step = vertical ? 1 : 8;
    const long now = vertical ? static_cast<long>(edit.firstLine) : edit.xScroll;
    long by = 0;
    switch (request) {
        case SB_LINEUP:
            by = -step;
            break;
        case SB_LINEDOWN:
            by = step;
            break;
        case SB_PAGEUP:
            by = -page;
            break;
        case SB_PAGEDOWN:
            by = page;
            break;
        case SB_TOP:
            by = -now;
            break;
        // Overshoots on purpose; ScrollBy clamps it to the end.
        case SB_BOTTOM:
            by = vertical ? static_cast<long>(edit.lines.size()) : 1L << 30;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            by = thumb - now;
            break;
        default:
            return;
    }
    ScrollBy(hwnd, edit, vertical ? by : 0, vertical ? 0 : by);
}

}  // namespace

// The pointer is good until the window's WM_NCDESTROY. Null means the window has no state, either
// not yet or no longer.
RichEdit* Find(HWND hwnd) {
    std::lock_guard<std::mutex> lock(EditsMutex());
    auto found = Edits().find(hwnd);
    return found != Edits().end() ? found->second.get() : nullptr;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool IsMultiLine(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
bool IsPassword(HWND hwnd) { return (StyleOf(hwnd) & ES_PASSWORD) != 0; }

// Only marks the work, so several changes in a row cost one layout at the next Refresh. Passing
// false does not cancel an earlier request to show the caret.
void Touch(HWND hwnd, RichEdit& edit, bool caretInView) {
    edit.stale = true;
    if (caretInView) edit.showCaret = true;
    InvalidateRect(hwnd, nullptr, 1);
}

// Call this before reading lines, firstLine or xScroll. The order matters: layout, top line,
// caret, flags, scroll bars.
void Refresh(HWND hwnd, RichEdit& edit) {
    if (!edit.stale && !edit.showCaret) return;
    if (edit.stale) {
        const int wrap = Wraps(hwnd) ? std::max(1, ClientWidth(hwnd) - 2 * kMargin - 1) : 0;
        edit.lines = LayOut(edit.text, edit.fonts, wrap, IsPassword(hwnd));
    }
    // A shorter text can leave the top line past the end. This relies on the layout having at
    // least one line, since size() - 1 would wrap around on an empty one; ShowCaret then indexes
    // with the result.
    edit.firstLine = std::min(edit.firstLine, edit.lines.size() - 1);
    if (!IsMultiLine(hwnd)) edit.firstLine = 0;
    if (edit.showCaret) ShowCaret(hwnd, edit);
    // Cleared before the scroll bars are set: SyncScrollBars calls VisibleLines, which calls
    // Refresh, and with a flag still set that would never end.
    edit.stale = false;
    edit.showCaret = false;
    SyncScrollBars(hwnd, edit);
}

// Lines can differ in height, so they are counted from the top one instead of dividing. Only whole
// lines count: 16-pixel lines in a height of 50 give 3. The answer is at least 1, even when the
// top line does not fit.
int VisibleLines(HWND hwnd, RichEdit& edit) {
    Refresh(hwnd, edit);
    const int height = ClientHeight(hwnd) - 2 * kMargin;
    int count = 0;
    const int top = edit.lines[edit.firstLine].y;
    for (std::size_t i = edit.firstLine; i < edit.lines.size(); ++i) {
        if (edit.lines[i].y + edit.lines[i].height - top > height) break;
        ++count;
    }
    return std::max(1, count);
}

// Moves the view and leaves the caret where it is, possibly out of sight. A single-line control
// ignores lines, and a wrapping one ignores pixels.
void ScrollBy(HWND hwnd, RichEdit& edit, long lines, long pixels) {
    Refresh(hwnd, edit);
    if (IsMultiLine(hwnd)) {
        const long last = static_cast<long>(edit.lines.size()) - 1;
        // The last line may become the top one. The sum is signed so that scrolling above the
        // start gives 0 and does not wrap around.
        edit.firstLine = static_cast<std::size_t>(std::clamp(static_cast<long>(edit.firstLine) + lines, 0L, last));
    }
    if (!Wraps(hwnd)) {
        const long widest = WidestLine(edit.text, edit.fonts, edit.lines, IsPassword(hwnd));
        edit.xScroll = static_cast<int>(std::clamp(edit.xScroll + pixels, 0L, std::max(0L, widest)));
    }
    SyncScrollBars(hwnd, edit);
    InvalidateRect(hwnd, nullptr, 1);
}

// False means that nothing was replaced; then there is no repaint and no EN_CHANGE.
bool ReplaceAndNotify(HWND hwnd, RichEdit& edit, const std::string& text) {
    if (!edit.text.ReplaceSelection(text, edit.limit)) return false;
    edit.goalX = -1;
    Touch(hwnd, edit, true);
    if (edit.eventMask & ENM_CHANGE) NotifyParent(hwnd, EN_CHANGE);
    return true;
}

}  // namespace richedit

namespace internal {

// Control state lives between WM_NCCREATE and WM_NCDESTROY. Cases that break go on to
// DefWindowProc, while the others answer the message themselves.
LRESULT RichEditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace richedit;
    if (message == WM_NCCREATE) {
        std::lock_guard<std::mutex> lock(EditsMutex());
        Edits()[hwnd] = std::make_unique<RichEdit>();
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Taken out of the table first, so Find no longer gives it while DefWindowProc runs; the
        // state itself is freed on return, after the lock is released.
        std::unique_ptr<RichEdit> gone;
        {
            std::lock_guard<std::mutex> lock(EditsMutex());
            auto found = Edits().find(hwnd);
            if (found != Edits().end()) {
                gone = std::move(found->second);
                Edits().erase(found);
            }
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    RichEdit* found = Find(hwnd);
    // A window can get messages before WM_NCCREATE, when it has no state yet.
    if (found == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
    RichEdit& edit = *found;
    // Several messages use -1 as a special value, which an unsigned WPARAM would show as a huge
    // number.
    const auto signedW = static_cast<std::intptr_t>(wParam);
    switch (message) {
        case WM_SETTEXT:
            return SetText(hwnd, edit, reinterpret_cast<const char*>(lParam));
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<char*>(lParam);
            if (out == nullptr || wParam == 0) return 0;
            // wParam counts the zero too: a buffer of 10 takes at most 9 bytes of text.
            const auto count = static_cast<LONG>(std::min<std::size_t>(wParam - 1, edit.text.Text().size()));
            return CopyRange(edit, 0, count, out);
        }
        case WM_GETTEXTLENGTH:
            return edit.text.Length();
        case EM_GETSEL: {
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(edit.text.SelStart());
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(edit.text.SelEnd());
            // The packed answer has 16 bits for each end, so positions above 65535 come through
            // whole only by the pointers.
            return MAKELPARAM(static_cast<unsigned>(edit.text.SelStart()), static_cast<unsigned>(edit.text.SelEnd()));
        }
        case EM_SETSEL:
            edit.text.Select(static_cast<LONG>(signedW), static_cast<LONG>(lParam));
            edit.goalX = -1;
            Touch(hwnd, edit, true);
            return 0;
        case EM_EXGETSEL:
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam))
                *range = CHARRANGE{edit.text.SelStart(), edit.text.SelEnd()};
            return 0;
        case EM_EXSETSEL: {
            const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            // Without a range the selection stays as it is and its end is still the answer.
            if (range == nullptr) return edit.text.SelEnd();
            edit.text.Select(range->cpMin, range->cpMax);
            edit.goalX = -1;
            Touch(hwnd, edit, true);
            return edit.text.SelEnd();
        }
        case EM_REPLACESEL:
            ReplaceAndNotify(hwnd, edit, NormaliseBreaks(reinterpret_cast<const char*>(lParam), IsMultiLine(hwnd)));
            return 0;
        case EM_GETSELTEXT:
            return CopyRange(edit, edit.text.SelStart(), edit.text.SelEnd(), reinterpret_cast<char*>(lParam));
        case EM_GETTEXTRANGE:
            return TextRange(edit, reinterpret_cast<TEXTRANGE*>(lParam));
        case EM_GETLINECOUNT:
            Refresh(hwnd, edit);
            return static_cast<LRESULT>(edit.lines.size());
        case EM_LINEINDEX:
            return LineIndex(hwnd, edit, signedW);
        case EM_LINELENGTH:
            return LineLength(hwnd, edit, signedW);
        case EM_LINEFROMCHAR:
            return LineFromChar(hwnd, edit, signedW);
        case EM_EXLINEFROMCHAR:
            return LineFromChar(hwnd, edit, lParam);
        case EM_GETFIRSTVISIBLELINE:
            Refresh(hwnd, edit);
            return static_cast<LRESULT>(edit.firstLine);
        case EM_LINESCROLL:
            if (!IsMultiLine(hwnd)) return 0;
            Refresh(hwnd, edit);
            // Sideways, wParam counts characters, each as wide as an 'x' in the font at position
            // 0: 3 with a 7-pixel 'x' scrolls 21 pixels.
            ScrollBy(hwnd, edit, static_cast<long>(lParam),
                     static_cast<long>(signedW) * edit.fonts.Of(edit.text, 0).widths[std::size_t{'x'}]);
            return 1;
        case EM_EXLIMITTEXT:
            // Zero sets 65536 here, not kRichEditDefaultLimit. Going through DWORD keeps the low
            // 32 bits, so -1 becomes 4294967295. Text already in the control is not cut.
            edit.limit = lParam == 0 ? 65536 : static_cast<std::size_t>(static_cast<DWORD>(lParam));
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(edit.limit);
        case EM_SETEVENTMASK: {
            const DWORD previous = edit.eventMask;
            edit.eventMask = static_cast<DWORD>(lParam);
            return previous;
        }
        case EM_GETEVENTMASK:
            return edit.eventMask;
        case EM_SETCHARFORMAT:
            return SetCharFormat(hwnd, edit, wParam, reinterpret_cast<const CHARFORMAT*>(lParam));
        case EM_GETCHARFORMAT:
            return GetCharFormat(edit, wParam, reinterpret_cast<CHARFORMAT*>(lParam));
        case EM_SETBKGNDCOLOR:
            return SetBackground(hwnd, edit, wParam, lParam);
        // Laid out at once, without waiting for the paint, so the scroll bars fit the new size
        // straight away.
        case WM_SIZE:
            Touch(hwnd, edit, false);
            Refresh(hwnd, edit);
            break;
        // These change how the control looks but not its lines, so a repaint without a new layout
        // is enough.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, 1);
            break;
        case WM_VSCROLL:
        case WM_HSCROLL:
            Scroll(hwnd, edit, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            // One notch is 120 and moves three lines. Turning the wheel away from the user is
            // positive and scrolls up, so 120 gives -3 and -240 gives 6.
            ScrollBy(hwnd, edit, -3L * (GET_WHEEL_DELTA_WPARAM(wParam) / 120), 0);
            return 0;
        // Answering 1 says the background is dealt with, so filling it is left to Paint.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            // Brings the lines and the scroll position up to date before Paint gets the state.
            Refresh(hwnd, edit);
            Paint(hwnd, edit);
            return 0;
        default:
            return HandleInput(hwnd, edit, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace internal

}  // namespace orv::platform::win
