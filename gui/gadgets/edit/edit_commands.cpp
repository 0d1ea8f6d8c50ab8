// The edit gadget's commands: creation, state, scrolling, text, lines, selection and caret. A
// window that hosts no edit changes nothing and reads as 0 or no text. A line that does not exist
// gives no text or 0 and leaves the caret where it is.
#include <string>

#include "gen/commands/gadget_edit.h"
#include "gui/gadgets/edit/edit_text.h"
#include "gui/gadgets/edit/quon_edit.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/windows/window_activation.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }
// The cast is unchecked: the caller of an Ex command must pass an EditRecord, which is read and
// filled in place.
EditRecord* RecordOf(void* record) { return static_cast<EditRecord*>(record); }

// Marks the whole control, frame included, as invalid and has it painted before the call returns.
void Redraw(CQuonEdit& edit) {
    win::RedrawWindow(edit.GetSafeHwnd(), nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_ERASE | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
}

// Lets the plain commands share EditReplaceText with the Ex commands by filling a record of their
// own. The flags select the line, the range or the whole text, and the removing commands pass null
// as the text.
void Replace(std::uintptr_t window, std::int32_t flags, const char* text, std::int32_t start = 0, std::int32_t end = 0,
             std::int32_t line = 0) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr) return;
    EditRecord record{};
    record.flags = flags;
    record.textIn = text;
    record.start = start;
    record.end = end;
    record.line = line;
    EditReplaceText(*e, record);
}

// Reads start up to but not including end. The text pointer goes straight to the caller, so result
// must point to a valid slot.
void GiveRange(char** result, CQuonEdit& edit, std::int32_t start, std::int32_t end) {
    EditRecord record{};
    record.start = start;
    record.end = end;
    ReadEditRange(edit, record);
    *result = record.textOut;
}

// The line's range when the line exists.
bool ExistingLine(CQuonEdit& edit, std::int32_t line, std::int32_t& start, std::int32_t& end) {
    // LineIndex takes -1 as the caret's line, so a negative number has to be refused before it is
    // asked.
    if (line < 0) return false;
    start = edit.LineIndex(line);
    // A line past the last one comes back as -1, which is how a missing line is recognised.
    if (start < 0) return false;
    // LineLength wants a character position and not a line number, hence start: a line that begins
    // at 20 and holds 5 characters gives 20 to 25, the line break left out.
    end = start + edit.LineLength(start);
    return true;
}

// The range is read anew on each call, so a start and an end fetched by two commands belong
// together only if the text did not change in between.
EditRecord LineRange(CQuonEdit& edit, std::int32_t line) {
    EditRecord record{};
    record.line = line;
    GetEditLineRange(edit, record);
    return record;
}

}  // namespace

std::uintptr_t MakeEdit(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return HandleOf(CreateEditGadget(&record));
}
std::uintptr_t MakeEdit2(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uintptr_t parent,
                         std::int32_t style) {
    WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    record.x = x;
    record.y = y;
    // Centring is switched off so that the given x and y decide the place.
    record.centre = 0;
    return HandleOf(CreateEditGadget(&record));
}
std::uintptr_t MakeEditEx(void* record) {
    return HandleOf(CreateEditGadget(static_cast<const WindowCreationRecord*>(record)));
}

void LockEdit(std::uintptr_t) {}
void UnlockEdit(std::uintptr_t window) {
    // Paints at once whatever part of the control is still waiting to be painted; with nothing
    // pending, UpdateWindow does nothing.
    if (CQuonEdit* e = GetEditGadget(window)) win::UpdateWindow(e->GetSafeHwnd());
}
void SetEditActive(std::uintptr_t window, std::int32_t active) {
    // Only the edit control is enabled or disabled; the host window keeps its state.
    if (CQuonEdit* e = GetEditGadget(window)) win::EnableWindow(e->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetEditActive(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    return e != nullptr ? SwitchResult(win::IsWindowEnabled(e->GetSafeHwnd()) != 0) : 0;
}
void AutoScrollEditToLine(std::uintptr_t window, std::int32_t line) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr) return;
    e->LineScroll(line - e->GetFirstVisibleLine());
    Redraw(*e);
}
void AutoScrollEditLines(std::uintptr_t window, std::int32_t count) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr) return;
    // Here the count is already a distance, and a negative one scrolls up.
    e->LineScroll(count);
    Redraw(*e);
}

void GetEditCharText(char** result, std::uintptr_t window, std::int32_t position) {
    // The end is exclusive, so position 4 is read as the range 4 to 5.
    if (CQuonEdit* e = GetEditGadget(window)) GiveRange(result, *e, position, position + 1);
}
void GetEditCharTextEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr || record == nullptr) return;
    // Only start is taken from the caller; whatever end the record held is overwritten.
    RecordOf(record)->end = RecordOf(record)->start + 1;
    ReadEditRange(*e, *RecordOf(record));
}
void GetEditLineText(char** result, std::uintptr_t window, std::int32_t line) {
    CQuonEdit* e = GetEditGadget(window);
    std::int32_t start = 0;
    std::int32_t end = 0;
    // For a missing line or edit the result slot is not written, so the caller should clear it
    // beforehand.
    if (e != nullptr && ExistingLine(*e, line, start, end)) GiveRange(result, *e, start, end);
}
void GetEditLineTextEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr || record == nullptr) return;
    EditRecord& r = *RecordOf(record);
    // Cleared before the line is looked up, so a missing line leaves null and not the text of an
    // earlier call.
    r.textOut = nullptr;
    // The line's range is stored in the caller's record on the way, so after success the caller
    // has start and end as well as the text.
    if (!ExistingLine(*e, r.line, r.start, r.end)) return;
    ReadEditRange(*e, r);
}
void GetEditRangeText(char** result, std::uintptr_t window, std::int32_t start, std::int32_t end) {
    if (CQuonEdit* e = GetEditGadget(window)) GiveRange(result, *e, start, end);
}
void GetEditRangeTextEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e != nullptr && record != nullptr) ReadEditRange(*e, *RecordOf(record));
}

void AddEditText(std::uintptr_t window, const char* text) { Replace(window, 0, text); }
void AddEditTextEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e != nullptr && record != nullptr) EditReplaceText(*e, *RecordOf(record));
}
void RemoveEditTextLine(std::uintptr_t window, std::int32_t line) {
    // Null text as the replacement is what makes this a removal; the two zeros stand for the
    // range, which goes unused as the line number selects the text.
    Replace(window, kEditReplaceLine, nullptr, 0, 0, line);
}
void RemoveEditTextChar(std::uintptr_t window, std::int32_t position) {
    // One character is the range from position to position + 1.
    Replace(window, kEditReplaceRange, nullptr, position, position + 1);
}
void RemoveEditTextRange(std::uintptr_t window, std::int32_t start, std::int32_t end) {
    Replace(window, kEditReplaceRange, nullptr, start, end);
}
void RemoveEditTextEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr || record == nullptr) return;
    // Clearing the text turns the replacement into a removal, while the record's flags still
    // choose what goes. The caller's own textIn is lost, so a record used again for adding must be
    // given its text anew.
    RecordOf(record)->textIn = nullptr;
    EditReplaceText(*e, *RecordOf(record));
}
void SetEditTextLimit(std::uintptr_t window, std::int32_t limit) {
    if (CQuonEdit* e = GetEditGadget(window)) e->LimitText(limit);
}
void ClearEditText(std::uintptr_t window) { Replace(window, kEditReplaceAll, nullptr); }

std::int32_t GetEditLineCount(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    // Even an empty edit counts one line, so 0 can only mean that there is no edit.
    return e != nullptr ? e->GetLineCount() : 0;
}
std::int32_t GetEditCharCount(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    return e != nullptr ? static_cast<std::int32_t>(e->GetTextLength()) : 0;
}
std::int32_t GetEditLineNumberOfChar(std::uintptr_t window, std::int32_t position) {
    CQuonEdit* e = GetEditGadget(window);
    // Lines count from 0, so a result of 0 is also the answer for a position on the first line.
    return e != nullptr ? static_cast<std::int32_t>(e->LineFromChar(position)) : 0;
}
std::int32_t GetEditColumnNumberOfChar(std::uintptr_t window, std::int32_t position) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr) return 0;
    // The column is the distance from the first character of the line: position 27 on a line that
    // begins at 20 is column 7.
    return position - e->LineIndex(static_cast<int>(e->LineFromChar(position)));
}
std::int32_t GetEditColumnCountOfLine(std::uintptr_t window, std::int32_t line) {
    CQuonEdit* e = GetEditGadget(window);
    std::int32_t start = 0;
    std::int32_t end = 0;
    // The line break is not counted, so an empty line gives 0, as a missing line does.
    return e != nullptr && ExistingLine(*e, line, start, end) ? end - start : 0;
}
std::int32_t GetEditCharRangeOfLineStart(std::uintptr_t window, std::int32_t line) {
    CQuonEdit* e = GetEditGadget(window);
    return e != nullptr ? LineRange(*e, line).start : 0;
}
std::int32_t GetEditCharRangeOfLineEnd(std::uintptr_t window, std::int32_t line) {
    CQuonEdit* e = GetEditGadget(window);
    return e != nullptr ? LineRange(*e, line).end : 0;
}
void GetEditCharRangeOfLineEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e != nullptr && record != nullptr) GetEditLineRange(*e, *RecordOf(record));
}

std::int32_t GetEditHiliteRangeStart(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    std::int32_t start = 0;
    std::int32_t end = 0;
    // GetEditSelection delivers both ends together; the one not asked for is dropped. Without an
    // edit the zeros set above remain.
    if (e != nullptr) GetEditSelection(*e, start, end);
    return start;
}
std::int32_t GetEditHiliteRangeEnd(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (e != nullptr) GetEditSelection(*e, start, end);
    return end;
}
void GetEditHiliteRangeEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    // Only start and end of the record are handed over for writing, so its other fields are not
    // passed on here.
    if (e != nullptr && record != nullptr) GetEditSelection(*e, RecordOf(record)->start, RecordOf(record)->end);
}
void SetEditHiliteRange(std::uintptr_t window, std::int32_t start, std::int32_t end) {
    if (CQuonEdit* e = GetEditGadget(window)) SetEditSelection(*e, start, end);
}
void SetEditHiliteRangeEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e != nullptr && record != nullptr) SetEditSelection(*e, RecordOf(record)->start, RecordOf(record)->end);
}

std::int32_t GetEditCursorLineNumber(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    // The argument -1 stands for the current line, not for a position.
    return e != nullptr ? static_cast<std::int32_t>(e->LineFromChar(-1)) : 0;
}
void SetEditCursorLineNumber(std::uintptr_t window, std::int32_t line) {
    if (CQuonEdit* e = GetEditGadget(window)) SetEditCaretLine(*e, line);
}
std::int32_t GetEditCursorColumnNumber(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr) return 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    GetEditSelection(*e, start, end);
    // The caret is taken to be at the selection's end, and LineIndex(-1) gives the start of the
    // current line: an end of 27 and a line start of 20 make column 7.
    return end - e->LineIndex(-1);
}
void SetEditCursorColumnNumber(std::uintptr_t window, std::int32_t column) {
    if (CQuonEdit* e = GetEditGadget(window)) SetEditCaretColumn(*e, column);
}
// The selection's end serves as the caret's position, as it does for the column.
std::int32_t GetEditCursorCharNumber(std::uintptr_t window) { return GetEditHiliteRangeEnd(window); }
void SetEditCursorCharNumber(std::uintptr_t window, std::int32_t position) {
    // Equal ends make an empty selection, so the caret moves and any highlighted text is
    // deselected.
    if (CQuonEdit* e = GetEditGadget(window)) SetEditSelection(*e, position, position);
}

std::uintptr_t GetEditModifyCallback(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    // An edit without a callback also reads 0, so 0 does not tell whether the window hosts an
    // edit.
    return e != nullptr ? reinterpret_cast<std::uintptr_t>(e->modifyCallback) : 0;
}
void SetEditModifyCallback(std::uintptr_t window, void* callback) {
    // The address is stored unchecked and must be a function with the signature of
    // EditModifyCallback.
    if (CQuonEdit* e = GetEditGadget(window)) e->modifyCallback = reinterpret_cast<EditModifyCallback>(callback);
}

}  // namespace orv::cmd
