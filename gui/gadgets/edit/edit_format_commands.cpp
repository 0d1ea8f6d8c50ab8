// The edit gadget's font, auto-format and legal-character commands. A window that hosts no edit
// changes nothing and reads as 0 or no text; a null font changes nothing; an index counts by its low
// 16 bits, and a missing one reads as 0 or no text and kills nothing.
#include <string>

#include "gen/commands/gadget_edit_format.h"
#include "gui/fonts/font_list.h"
#include "gui/gadgets/edit/edit_auto_format.h"
#include "gui/gadgets/edit/edit_format.h"
#include "gui/gadgets/edit/edit_text.h"
#include "gui/gadgets/edit/quon_edit.h"
#include "gui/gadgets/hosting/gadget_commands.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// No copy is made: whatever a command writes through this pointer lands in the program's own
// record.
EditRecord* RecordOf(void* record) { return static_cast<EditRecord*>(record); }

void RangeFont(std::uintptr_t window, std::int32_t start, std::int32_t end, std::uintptr_t font) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr) return;
    EditRecord record{};
    record.start = start;
    record.end = end;
    record.font = font;
    ApplyEditRangeFont(*e, record);
}

void LineFont(CQuonEdit& edit, EditRecord& record) {
    // The unsigned comparison rejects negative lines too: -1 becomes 4294967295, which is above
    // the line count.
    if (static_cast<std::uint32_t>(record.line) >= static_cast<std::uint32_t>(edit.GetLineCount())) return;
    // Fills in the record's start and end, which ApplyEditRangeFont then reads. In the Ex form
    // these are fields of the program's record, so their former values are lost.
    GetEditLineRange(edit, record);
    ApplyEditRangeFont(edit, record);
}

}  // namespace

void SetEditDefaultFont(std::uintptr_t window, std::uintptr_t font) {
    // A handle that yields no font needs no check here, because MakeCharFormatFromFont turns a
    // null font away before anything is set.
    if (CQuonEdit* e = GetEditGadget(window)) SetEditDefaultFontCore(*e, FontFromHandle(font));
}
void SetEditCharFont(std::uintptr_t window, std::int32_t position, std::uintptr_t font) {
    // The end is excluded, so position 4 becomes the range 4..5.
    RangeFont(window, position, position + 1, font);
}
void SetEditCharFontEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr || record == nullptr) return;
    // The end is written into the program's record, so whatever it held there is overwritten and
    // stays so after the call.
    RecordOf(record)->end = RecordOf(record)->start + 1;
    ApplyEditRangeFont(*e, *RecordOf(record));
}
void SetEditLineFont(std::uintptr_t window, std::int32_t line, std::uintptr_t font) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr) return;
    EditRecord record{};
    record.line = line;
    record.font = font;
    LineFont(*e, record);
}
void SetEditLineFontEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e != nullptr && record != nullptr) LineFont(*e, *RecordOf(record));
}
void SetEditRangeFont(std::uintptr_t window, std::int32_t start, std::int32_t end, std::uintptr_t font) {
    RangeFont(window, start, end, font);
}
void SetEditRangeFontEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    // Start and end are used just as the program set them; the line field plays no part here,
    // unlike in SetEditLineFontEx.
    if (e != nullptr && record != nullptr) ApplyEditRangeFont(*e, *RecordOf(record));
}

void HandleEditAutoFormat(std::uintptr_t window) { ApplyEditAutoFormat(window); }
std::int32_t GetEditAutoFormatCount(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    return e != nullptr ? e->ruleCount : 0;
}
std::int32_t MakeEditAutoFormat(std::uintptr_t window, const char* text, std::uintptr_t font, std::int32_t flags) {
    CQuonEdit* e = GetEditGadget(window);
    // Only the window and the font handle are checked here; MakeEditAutoFormatCore turns away a
    // null text and a handle without a font, also with 0.
    if (e == nullptr || font == 0) return 0;
    EditRecord record{};
    record.textIn = text;
    record.font = font;
    record.flags = flags;
    return MakeEditAutoFormatCore(*e, record);
}
std::int32_t MakeEditAutoFormatEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    // Reads textIn, font and flags from the record and writes nothing back; the new count comes
    // only as the return value.
    return e != nullptr && record != nullptr ? MakeEditAutoFormatCore(*e, *RecordOf(record)) : 0;
}
std::int32_t GetEditAutoFormatFlags(std::uintptr_t window, std::int32_t index) {
    CQuonEdit* e = GetEditGadget(window);
    AutoFormatRule* rule = e != nullptr ? EditRuleAt(*e, index) : nullptr;
    return rule != nullptr ? rule->flags : 0;
}
std::uintptr_t GetEditAutoFormatFont(std::uintptr_t window, std::int32_t index) {
    CQuonEdit* e = GetEditGadget(window);
    AutoFormatRule* rule = e != nullptr ? EditRuleAt(*e, index) : nullptr;
    // This is the handle of the cached font, which can differ from the handle the rule was made
    // with, though face, size, style and colour are alike.
    return rule != nullptr ? rule->font->Handle() : 0;
}
void GetEditAutoFormatString(char** result, std::uintptr_t window, std::int32_t index) {
    CQuonEdit* e = GetEditGadget(window);
    AutoFormatRule* rule = e != nullptr ? EditRuleAt(*e, index) : nullptr;
    // Without a rule the result is not written here, so the caller's pointer keeps the value it
    // came with.
    if (rule != nullptr) GiveGadgetText(result, rule->text);
}
void GetEditAutoFormatEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr || record == nullptr) return;
    EditRecord& r = *RecordOf(record);
    AutoFormatRule* rule = EditRuleAt(*e, r.line);
    // A missing index leaves the whole record as it was, so old values in it can be mistaken for
    // an answer.
    if (rule == nullptr) return;
    // Only the low 16 bits are replaced: 0x50000 with rule flags of 3 becomes 0x50003.
    r.flags = static_cast<std::int32_t>((static_cast<std::uint32_t>(r.flags) & 0xFFFF0000u) | rule->flags);
    r.font = rule->font->Handle();
    // The text goes to textOut, not to textIn, from which MakeEditAutoFormatEx reads; the record's
    // text pointer for input is left alone.
    GiveGadgetText(&r.textOut, rule->text);
}
void KillEditAutoFormat(std::uintptr_t window, std::int32_t index) {
    // Later rules move down by one, so a loop that kills several must run from the highest index
    // down or keep killing the same index.
    if (CQuonEdit* e = GetEditGadget(window)) KillEditRule(*e, index);
}

std::int32_t GetEditLegalCount(std::uintptr_t window) {
    CQuonEdit* e = GetEditGadget(window);
    return e != nullptr ? e->legalCount : 0;
}
std::int32_t MakeEditLegal(std::uintptr_t window, std::int32_t character, std::int32_t maximum) {
    CQuonEdit* e = GetEditGadget(window);
    // The casts keep the low 8 bits of the character and the low 16 of the maximum: 321 is stored
    // as 65, and 65537 as 1. The result is the new entry's index, so the first one gives 0.
    return e != nullptr ? AddEditLegal(*e, static_cast<unsigned char>(character), static_cast<std::uint16_t>(maximum))
                        : 0;
}
std::int32_t MakeEditLegalEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr || record == nullptr) return 0;
    // The maximum travels in the end field, where GetEditLegalEx also puts it. Nothing is checked
    // for duplicates, so the same character can be appended twice.
    return AddEditLegal(*e, static_cast<unsigned char>(RecordOf(record)->character),
                        static_cast<std::uint16_t>(RecordOf(record)->end));
}
std::int32_t GetEditLegalChar(std::uintptr_t window, std::int32_t index) {
    CQuonEdit* e = GetEditGadget(window);
    LegalCharEntry* entry = e != nullptr ? EditLegalAt(*e, index) : nullptr;
    return entry != nullptr ? entry->character : 0;
}
std::int32_t GetEditLegalMax(std::uintptr_t window, std::int32_t index) {
    CQuonEdit* e = GetEditGadget(window);
    LegalCharEntry* entry = e != nullptr ? EditLegalAt(*e, index) : nullptr;
    return entry != nullptr ? entry->maximum : 0;
}
void GetEditLegalEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    if (e == nullptr || record == nullptr) return;
    EditRecord& r = *RecordOf(record);
    LegalCharEntry* entry = EditLegalAt(*e, r.line);
    if (entry == nullptr) return;
    // Only the low byte changes: 0x1200 with the character 0x41 becomes 0x1241. The end field
    // below is overwritten whole.
    r.character = static_cast<std::int32_t>((static_cast<std::uint32_t>(r.character) & 0xFFFFFF00u) | entry->character);
    r.end = entry->maximum;
}
void KillEditLegal(std::uintptr_t window, std::int32_t index) {
    // As with rules, the later entries move down by one, so indices the program kept for them no
    // longer fit.
    if (CQuonEdit* e = GetEditGadget(window)) KillEditLegalEntry(*e, index);
}
void KillEditLegalEx(std::uintptr_t window, void* record) {
    CQuonEdit* e = GetEditGadget(window);
    // The index comes from the line field; the record's character is not looked at.
    if (e != nullptr && record != nullptr) KillEditLegalEntry(*e, RecordOf(record)->line);
}

}  // namespace orv::cmd
