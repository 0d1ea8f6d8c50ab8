/*
 * Turns the flags and positions of an EditRecord into selections on the rich edit control, then
 * reads or replaces text through those selections. Callers hand in an edit and a record; line
 * numbers become positions here, and the computed range is written back into the record. The
 * control itself holds the text and the selection, so the helpers keep no state of their own
 * between calls. In a replacement the order matters: the old selection is saved, the new one set,
 * the text replaced, and the old one put back if asked.
 */
#include "gui/gadgets/edit/edit_text.h"

#include <algorithm>
#include <cstring>

#include "gui/gadgets/edit/quon_edit.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

void SetRedraw(win::HWND hwnd, bool on) { win::SendMessage(hwnd, win::WM_SETREDRAW, on ? 1 : 0, 0); }

// The number of positions a text takes in the control: a "\r\n" pair is one break.
std::int32_t PositionsOf(const char* text) {
    // Counts in 64 bits and caps the result at INT32_MAX. "a\r\nb" gives 3: the '\r' is skipped
    // because '\n' follows, and the '\n' is counted.
    std::int64_t count = 0;
    for (const char* at = text; *at != '\0'; ++at)
        if (!(*at == '\r' && at[1] == '\n')) ++count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

}  // namespace

void GetEditSelection(CQuonEdit& edit, std::int32_t& start, std::int32_t& end) {
    long s = 0;
    long e = 0;
    edit.GetSel(s, e);
    start = static_cast<std::int32_t>(s);
    end = static_cast<std::int32_t>(e);
}

void SetEditSelection(CQuonEdit& edit, std::int32_t start, std::int32_t end) { edit.SetSel(start, end); }

void GetEditLineRange(CQuonEdit& edit, EditRecord& record) {
    const auto count = static_cast<std::uint32_t>(edit.GetLineCount());
    if (static_cast<std::uint32_t>(record.line) >= count) record.line = static_cast<std::int32_t>(count) - 1;
    record.start = edit.LineIndex(record.line);
    // LineLength takes a character position inside the line, not a line number, so the start is
    // passed.
    record.end = record.start + edit.LineLength(record.start);
}

void EditReplaceText(CQuonEdit& edit, EditRecord& record) {
    const char* text = record.textIn != nullptr ? record.textIn : "";
    const auto flags = static_cast<std::uint16_t>(record.flags);
    const win::HWND hwnd = edit.GetSafeHwnd();
    // Saved before any flag moves the selection, because kEditRestoreSelection needs the caller's
    // one.
    std::int32_t s0 = 0;
    std::int32_t e0 = 0;
    GetEditSelection(edit, s0, e0);
    SetRedraw(hwnd, false);
    const std::int32_t count = static_cast<std::int32_t>(edit.GetTextLength());
    const std::int32_t length = PositionsOf(text);
    // The end of an overwrite as long as the new text, cut to the text's end. With 10 positions,
    // from 8 and length 5 this gives 10. The sum is 64-bit so that it cannot overflow.
    auto within = [&](std::int32_t from) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{from} + length, count));
    };
    // Each step sees the selection the step before it left: with this flag and
    // kEditOverwriteAtCaret both set, the overwrite begins at record.start.
    if (flags & kEditInsertAtStart) SetEditSelection(edit, record.start, record.start);
    if (flags & kEditOverwriteAtCaret) {
        std::int32_t start = 0;
        std::int32_t end = 0;
        GetEditSelection(edit, start, end);
        SetEditSelection(edit, end, within(end));
    }
    if (flags & kEditOverwriteAtStart) SetEditSelection(edit, record.start, within(record.start));
    if (flags & kEditReplaceRange) SetEditSelection(edit, record.start, record.end);
    if (flags & kEditReplaceLine) {
        GetEditLineRange(edit, record);
        SetEditSelection(edit, record.start, record.end);
    }
    if (flags & kEditReplaceAll) {
        record.start = 0;
        record.end = count;
        SetEditSelection(edit, 0, count);
    }
    // Collapses whatever is selected by now to its end. Together with kEditReplaceLine the text is
    // therefore added at the line's end and the line stays.
    if (flags & kEditInsertAtCaret) {
        std::int32_t start = 0;
        std::int32_t end = 0;
        GetEditSelection(edit, start, end);
        SetEditSelection(edit, end, end);
    }
    // The change handling runs inside the replacement and may destroy the edit: from here on only
    // the control's window is addressed, which answers nothing once it is gone.
    win::SendMessage(hwnd, win::EM_REPLACESEL, 0, reinterpret_cast<win::LPARAM>(text));
    // The old positions are selected as plain numbers, not shifted by the change: a caret at 5 is
    // at 5 again after 3 characters went in at 0.
    if (flags & kEditRestoreSelection) {
        win::CHARRANGE range{s0, e0};
        win::SendMessage(hwnd, win::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
    }
    // Nothing was painted while redraw was off, so the whole window is invalidated once it is on
    // again.
    SetRedraw(hwnd, true);
    win::InvalidateRect(hwnd, nullptr, 1);
}

std::string EditRangeText(CQuonEdit& edit, std::int32_t start, std::int32_t end) {
    const std::int32_t count = static_cast<std::int32_t>(edit.GetTextLength());
    // Orders the ends and cuts both to the text: 12 and 3 in a text of 8 read 3..8, and a negative
    // end counts as 0.
    const std::int32_t low = std::clamp(std::min(start, end), 0, count);
    const std::int32_t high = std::clamp(std::max(start, end), 0, count);
    std::string text;
    if (high > low) edit.GetTextRange(low, high, text);
    return text;
}

void ReadEditRange(CQuonEdit& edit, EditRecord& record) {
    // Cleared first, so that an empty range leaves null and not an earlier pointer.
    record.textOut = nullptr;
    const std::string text = EditRangeText(edit, record.start, record.end);
    if (!text.empty()) GiveGadgetText(&record.textOut, text);
}

void SetEditCaretLine(CQuonEdit& edit, std::int32_t line) {
    const std::int32_t target = edit.LineIndex(line);
    // LineIndex takes -1 as the caret's line, so a negative line needs its own test; a line past
    // the last shows as a negative target.
    if (line < 0 || target < 0) return;
    std::int32_t start = 0;
    std::int32_t end = 0;
    GetEditSelection(edit, start, end);
    // Caret at 25 in a line starting at 20 is column 5; a target line at 40 with length 3 puts the
    // caret at 43.
    const auto column = static_cast<std::uint32_t>(end - edit.LineIndex(-1));
    const auto length = static_cast<std::uint32_t>(edit.LineLength(target));
    const auto caret = static_cast<std::int32_t>(static_cast<std::uint32_t>(target) + std::min(column, length));
    SetEditSelection(edit, caret, caret);
}

void SetEditCaretColumn(CQuonEdit& edit, std::int32_t column) {
    const std::int32_t start = edit.LineIndex(-1);
    // As an unsigned value a negative column is larger than any line, so it lands on the line's
    // end, as a column that is too large does.
    const auto length = static_cast<std::uint32_t>(edit.LineLength(start));
    const auto caret = static_cast<std::int32_t>(static_cast<std::uint32_t>(start) +
                                                 std::min(static_cast<std::uint32_t>(column), length));
    SetEditSelection(edit, caret, caret);
}

}  // namespace orv::gui
