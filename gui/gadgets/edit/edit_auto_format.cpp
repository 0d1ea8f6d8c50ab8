/*
 * Tidies the lines that an edit's last change touched. ApplyEditAutoFormat works out the range,
 * lets LegalPass delete characters and then gives the shortened range to FormatPass; the order
 * matters because deletions shift the offsets behind them. Both passes work by selecting text in
 * the control, so the selection is read before them and set again afterwards. The rules, the legal
 * characters with their running counts and the stored line count belong to the edit.
 */
#include "gui/gadgets/edit/edit_auto_format.h"

#include <algorithm>
#include <string>

#include "gui/gadgets/edit/edit_format.h"
#include "gui/gadgets/edit/edit_text.h"
#include "gui/gadgets/edit/quon_edit.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The byte is taken as unsigned, so 0x80 and above fall outside the range and end a word just as a
// blank does.
bool WordByte(unsigned char c) { return c >= 0x21 && c <= 0x7E && c != '(' && c != ')'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool Matches(const AutoFormatRule& rule, const std::string& text, std::size_t from, std::size_t length) {
    const std::size_t ruleLength = std::char_traits<char>::length(rule.text);
    // Comparing the lengths first makes a rule match whole words only, so int does not match
    // print, and keeps the loop inside the rule's text.
    if (ruleLength != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char a = rule.text[i];
        const char b = text[from + i];
        if ((rule.flags & kRuleIgnoreCase) ? Lower(a) != Lower(b) : a != b) return false;
    }
    return true;
}

LegalCharEntry* FirstEntryFor(CQuonEdit& edit, unsigned char c) {
    for (auto* node = edit.legalChars.first; node != nullptr; node = node->next) {
        auto* entry = node->owner;
        // The first entry for a character wins; a later duplicate is not consulted.
        if (entry->character == c) return entry;
    }
    return nullptr;
}

// Whether the character stays (counting it against its entry's maximum).
bool Keep(CQuonEdit& edit, unsigned char c) {
    LegalCharEntry* entry = FirstEntryFor(edit, c);
    if (entry == nullptr) return false;
    // A maximum of 0 means no limit, and the running count is then left alone.
    if (entry->maximum == 0) return true;
    // With a maximum of 2 the counts 1 and 2 stay and 3 is refused. The count rises for refused
    // characters too, so later ones are refused as well.
    ++entry->running;
    return entry->running <= entry->maximum;
}

// Removes the characters of rangeStart..rangeEnd that are not legal; moves s0 and e0 back over
// the removed ones and returns how many went.
std::int32_t LegalPass(CQuonEdit& edit, std::int32_t rangeStart, std::int32_t rangeEnd, std::int32_t& s0,
                       std::int32_t& e0) {
    const std::string text = EditRangeText(edit, rangeStart, rangeEnd);
    if (text.empty()) return 0;
    const auto size = static_cast<std::int64_t>(text.size());
    // The caret as an index into the text read above: a range starting at 10 with the caret at 14
    // gives 4. The clamp covers a caret outside the range.
    const std::int64_t caret = std::clamp<std::int64_t>(std::int64_t{e0} - rangeStart, 0, size);
    // The maximum applies to one pass over the range, so counts left from an earlier pass must be
    // cleared.
    for (auto* node = edit.legalChars.first; node != nullptr; node = node->next) node->owner->running = 0;
    std::string after;
    std::string before;
    std::int32_t dropped = 0;
    auto visit = [&](std::int64_t i, bool backward) {
        const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (Keep(edit, c)) {
            // This direction meets the characters last to first, so inserting at the front
            // restores their order.
            if (backward)
                after.insert(after.begin(), static_cast<char>(c));
            else
                before += static_cast<char>(c);
            return;
        }
        ++dropped;
        const std::int64_t at = rangeStart + i;
        if (at < s0) --s0;
        if (at < e0) --e0;
    };
    // The order decides who loses when a maximum is passed: with a maximum of 1 and the caret
    // between two equal letters, the one behind the caret is visited first and stays, and the one
    // before it goes.
    for (std::int64_t i = size - 1; i >= caret; --i) visit(i, true);
    for (std::int64_t i = 0; i < caret; ++i) visit(i, false);
    // With nothing dropped the control's text is not rewritten.
    if (dropped == 0) return 0;
    SetEditSelection(edit, rangeStart, rangeStart + static_cast<std::int32_t>(text.size()));
    edit.ReplaceSel((before + after).c_str());
    return dropped;
}

void FormatPass(CQuonEdit& edit, std::int32_t rangeStart, std::int32_t rangeEnd, const win::CHARFORMAT& typing) {
    // The whole range is reset before any rule applies, so a word that no longer matches loses the
    // font it had from a rule.
    SetEditSelection(edit, rangeStart, rangeEnd);
    win::CHARFORMAT reset = typing;
    edit.SetSelectionCharFormat(reset);
    const std::string text = EditRangeText(edit, rangeStart, rangeEnd);
    if (text.empty() || edit.rules.first == nullptr) return;
    std::size_t length = 0;
    // Runs one step past the end so that a word touching the end is closed by the same code: for
    // ab, i = 2 ends a word of length 2 that starts at 0.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && WordByte(static_cast<unsigned char>(text[i]))) {
            ++length;
            continue;
        }
        if (length == 0) continue;
        const std::size_t from = i - length;
        // There is no stop at the first match: where several rules match, they apply in list order
        // and the last one's format goes on last.
        for (auto* node = edit.rules.first; node != nullptr; node = node->next) {
            const AutoFormatRule& rule = *node->owner;
            if (!Matches(rule, text, from, length)) continue;
            win::CHARFORMAT format{};
            // A rule whose font gives no format is skipped whole, its replacement included.
            if (!MakeCharFormatFromFont(rule.font, format)) continue;
            const auto start = rangeStart + static_cast<std::int32_t>(from);
            SetEditSelection(edit, start, start + static_cast<std::int32_t>(length));
            edit.SetSelectionCharFormat(format);
            // A matching rule has the word's exact length, so the replacement shifts nothing and
            // the offsets into the text read earlier stay right for the following words.
            if (rule.flags & kRuleReplaceWord) edit.ReplaceSel(rule.text);
        }
        length = 0;
    }
}

}  // namespace

void ApplyEditAutoFormat(std::uintptr_t window) {
    CQuonEdit* found = GetEditGadget(window);
    if (found == nullptr || (found->rules.first == nullptr && found->legalChars.first == nullptr)) return;
    CQuonEdit& edit = *found;
    const auto curLine = static_cast<std::int32_t>(edit.LineFromChar(-1));
    const auto count = static_cast<std::int32_t>(edit.GetLineCount());
    std::int32_t firstLine = curLine;
    if (count > static_cast<std::int64_t>(edit.storedLineCount)) {
        const std::int64_t first = std::int64_t{edit.storedLineCount} + curLine - count;
        firstLine = static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, curLine));
    }
    // No return may be added between here and the end of the function, or the edit would stay
    // marked busy.
    edit.busy = true;
    std::int32_t s0 = 0;
    std::int32_t e0 = 0;
    GetEditSelection(edit, s0, e0);
    win::CHARFORMAT before{};
    edit.GetSelectionCharFormat(before);
    const win::CHARFORMAT typing = edit.defaultFormat != nullptr ? *edit.defaultFormat : before;
    EditRecord first{};
    first.line = firstLine;
    GetEditLineRange(edit, first);
    EditRecord last{};
    last.line = curLine;
    GetEditLineRange(edit, last);
    const std::int32_t rangeStart = first.start;
    std::int32_t rangeEnd = last.end;
    // Removal moves only the end: 3 characters gone from a range ending at 40 leave 37.
    if (edit.legalChars.first != nullptr) rangeEnd -= LegalPass(edit, rangeStart, rangeEnd, s0, e0);
    FormatPass(edit, rangeStart, rangeEnd, typing);
    SetEditSelection(edit, s0, e0);
    edit.busy = false;
}

}  // namespace orv::gui
