/*
 * Finds a text in an edit line by line and returns its character position, or -1. FindTextInEdit
 * checks the input, folds the sought text and brings the start into range; a Search object then
 * walks from the start line to the end of the text in its direction. With wrapping, a second pass
 * comes from the other end back to the start line, which is read again, and InLine limits each
 * pass to its side of the start position. Lines are matched one at a time, so a match running from
 * one line into the next is not found.
 */
#include "gui/gadgets/edit/edit_search.h"

#include <string>

#include "gui/gadgets/edit/edit_record.h"
#include "gui/gadgets/edit/edit_text.h"
#include "gui/gadgets/edit/quon_edit.h"

namespace orv::gui {

namespace {

void Lower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// The comparison is signed, so bytes from 0x80 up count as separators along with the space and
// control characters; punctuation does not.
bool Separator(char byte) { return static_cast<signed char>(byte) <= 0x20; }

struct Line {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::string text;
};

// With kSearchIgnoreCase the sought text must come in already lowered, because only the lines are
// lowered here. It must not be empty.
class Search {
 public:
    Search(CQuonEdit& edit, std::string sought, std::int32_t start, std::int32_t flags)
        : edit_(edit), sought_(std::move(sought)), start_(start), flags_(flags) {}

    std::int32_t Run() {
        const std::int32_t startLine = static_cast<std::int32_t>(edit_.LineFromChar(start_));
        const std::int32_t lastLine = edit_.GetLineCount() - 1;
        const bool back = (flags_ & kSearchBackwards) != 0;
        // With this flag only the start line is searched, on the side a wrapped pass covers:
        // before the start when going forwards, from the start on when going backwards.
        if (flags_ & kSearchWrapped) return InLine(startLine, startLine, true);
        if (back) {
            for (std::int32_t line = startLine; line >= 0; --line)
                if (std::int32_t at = InLine(line, startLine, false); at >= 0) return at;
            if (!(flags_ & kSearchWrap)) return -1;
            for (std::int32_t line = lastLine; line >= startLine; --line)
                if (std::int32_t at = InLine(line, startLine, true); at >= 0) return at;
        } else {
            for (std::int32_t line = startLine; line <= lastLine; ++line)
                if (std::int32_t at = InLine(line, startLine, false); at >= 0) return at;
            if (!(flags_ & kSearchWrap)) return -1;
            for (std::int32_t line = 0; line <= startLine; ++line)
                if (std::int32_t at = InLine(line, startLine, true); at >= 0) return at;
        }
        return -1;
    }

 private:
    Line Read(std::int32_t line) {
        EditRecord record{};
        record.line = line;
        GetEditLineRange(edit_, record);
        Line l{record.start, record.end, EditRangeText(edit_, record.start, record.end)};
        // Lowering keeps the length, so an offset in the folded text is still valid in the edit.
        if (flags_ & kSearchIgnoreCase) Lower(l.text);
        return l;
    }

    bool MatchesAt(const std::string& text, std::int64_t p) const {
        // InLine keeps p low enough for the sought text to fit; a p past the end of the text would
        // make compare throw.
        if (text.compare(static_cast<std::size_t>(p), sought_.size(), sought_) != 0) return false;
        if (!(flags_ & kSearchWholeWord)) return true;
        // Both ends of the text count as word limits. "cat" matches in "the cat sat" but not in
        // "cat, dog", since a comma is no separator.
        const std::size_t after = static_cast<std::size_t>(p) + sought_.size();
        return (p == 0 || Separator(text[static_cast<std::size_t>(p) - 1])) &&
               (after == text.size() || Separator(text[after]));
    }

    // The match in the line, within the limits of the pass on the start line; -1 for none.
    std::int32_t InLine(std::int32_t line, std::int32_t startLine, bool wrapped) {
        Line l = Read(line);
        const bool back = (flags_ & kSearchBackwards) != 0;
        const std::int64_t size = static_cast<std::int64_t>(sought_.size());
        std::int64_t low = 0;
        // Negative when the line is shorter than the sought text, 3 - 5 = -2 for example; neither
        // loop below then runs.
        std::int64_t high = static_cast<std::int64_t>(l.text.size()) - size;
        if (line == startLine) {
            const std::int64_t column = std::int64_t{start_} - l.start;
            if (!back && !wrapped) {
                if (start_ >= l.end) return -1;
                low = column;
            } else if (!back && wrapped) {
                if (start_ <= l.start) return -1;
                // The line is cut at the start position, so a match must end there at the latest:
                // with the line at 10 and the start at 12, two characters remain.
                l.text.resize(static_cast<std::size_t>(column));
                high = static_cast<std::int64_t>(l.text.size()) - size;
            } else if (back && !wrapped) {
                if (start_ <= l.start) return -1;
                // A backward match may begin at the start position itself and reach beyond it;
                // only its first character is limited.
                if (column < high) high = column;
            } else {
                if (start_ >= l.end) return -1;
                low = column;
            }
        }
        if (back) {
            for (std::int64_t p = high; p >= low && p >= 0; --p)
                if (MatchesAt(l.text, p)) return static_cast<std::int32_t>(l.start + p);
        } else {
            for (std::int64_t p = low < 0 ? 0 : low; p <= high; ++p)
                if (MatchesAt(l.text, p)) return static_cast<std::int32_t>(l.start + p);
        }
        return -1;
    }

    CQuonEdit& edit_;
    std::string sought_;
    std::int32_t start_;
    std::int32_t flags_;
};

}  // namespace

std::int32_t FindTextInEdit(std::uintptr_t window, const char* text, std::int32_t start, std::int32_t flags) {
    CQuonEdit* edit = GetEditGadget(window);
    if (edit == nullptr || text == nullptr || text[0] == '\0') return -1;
    std::string sought = text;
    if (flags & kSearchIgnoreCase) Lower(sought);
    const std::int32_t count = static_cast<std::int32_t>(edit->GetTextLength());
    // The unsigned comparison also catches negative starts: -1 in a text of 20 characters becomes
    // 20. ReplaceAll counts on this when it steps back past 0.
    if (static_cast<std::uint32_t>(start) > static_cast<std::uint32_t>(count)) start = count;
    return Search(*edit, std::move(sought), start, flags).Run();
}

}  // namespace orv::gui
