#pragma once
// The edit's fonts, auto-format rules and legal characters.
#include <cstdint>

#include "gui/gadgets/edit/edit_record.h"
#include "platform/win/controls/richedit/rich_edit.h"

namespace orv::gui {

class CQuonEdit;
struct AutoFormatRule;
struct CQuonFont;
struct LegalCharEntry;

// The 60-byte character format of a font: face, size, colour and bold always in the mask (bold
// only for a weight of exactly 700), italic, underline and strike-out only when the font has them;
// height -10 x the logical height, the font's colour. False when the font's description cannot be
// read (the format is untouched then).
bool MakeCharFormatFromFont(const CQuonFont* font, platform::win::CHARFORMAT& format);

// Gives start..end of the record the format of its font, then sets the format of text typed at the
// caret back to the edit's default (or the selection's format from before) and restores the
// selection. Nothing for a null font or one whose format cannot be made.
void ApplyEditRangeFont(CQuonEdit& edit, const EditRecord& record);
// The control's default format becomes the font's, and the edit keeps a copy of it.
void SetEditDefaultFontCore(CQuonEdit& edit, const CQuonFont* font);

// Appends a rule with the record's text and a cached font like the record's font; the new rule
// count, 0 when the text or font is missing or the cached font cannot be made.
std::uint16_t MakeEditAutoFormatCore(CQuonEdit& edit, const EditRecord& record);
// Appends a legal character with its maximum count; its index (the count before).
std::uint16_t AddEditLegal(CQuonEdit& edit, unsigned char character, std::uint16_t maximum);

// The rule and the legal character of an index (low 16 bits); null when missing.
AutoFormatRule* EditRuleAt(CQuonEdit& edit, std::int32_t index);
LegalCharEntry* EditLegalAt(CQuonEdit& edit, std::int32_t index);
// Unlink and free them; nothing for a missing index. A killed rule's cached font stays.
void KillEditRule(CQuonEdit& edit, std::int32_t index);
void KillEditLegalEntry(CQuonEdit& edit, std::int32_t index);

}  // namespace orv::gui
