#pragma once
// The edit's text operations on its control, shared by the commands and the auto-format pass.
// Positions are bytes of the text; a line break is one position.
#include <cstdint>
#include <string>

#include "gui/gadgets/edit/edit_record.h"

namespace orv::gui {

class CQuonEdit;

// The line range of the record's line: a line not below the line count (compared unsigned, so
// every negative line too) becomes the last line and is written back; then start and end are set
// to that line's first position and first position + length (the break not included).
void GetEditLineRange(CQuonEdit& edit, EditRecord& record);

// Replaces text as the record's flags say (kEditInsertAtStart, kEditOverwriteAtCaret,
// kEditOverwriteAtStart, kEditReplaceRange, kEditReplaceLine, kEditReplaceAll, kEditInsertAtCaret
// select in that order, the last one set deciding; none keeps the selection) with the record's
// text in (none: the empty text, which deletes). kEditRestoreSelection selects the earlier selection
// again afterwards. The change handling may destroy the edit: the call touches nothing of it after
// the replacement.
void EditReplaceText(CQuonEdit& edit, EditRecord& record);

// The text of start..end (either order, cut to the text) into the record's text out, from the
// engine's allocator; null for an empty range or when the block cannot be had. At most the range's
// bytes are read, through the control's bounded read.
void ReadEditRange(CQuonEdit& edit, EditRecord& record);
// The same as a string.
std::string EditRangeText(CQuonEdit& edit, std::int32_t start, std::int32_t end);

// The selection.
void GetEditSelection(CQuonEdit& edit, std::int32_t& start, std::int32_t& end);
void SetEditSelection(CQuonEdit& edit, std::int32_t start, std::int32_t end);

// The caret to a line, keeping its column where the line is long enough (else the line's end); a
// line that does not exist leaves the caret.
void SetEditCaretLine(CQuonEdit& edit, std::int32_t line);
// The caret to a column of its line, at most the line's end.
void SetEditCaretColumn(CQuonEdit& edit, std::int32_t column);

}  // namespace orv::gui
