#pragma once
// The rich edit control's text: bytes with a format for each, the formats kept once each, and the
// selection. No window is involved here; the control's procedure lays the text out and paints it.
// Internal to the rich edit control.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/controls/richedit/rich_edit.h"

namespace orv::platform::win::richedit {

// One character format as the control keeps it.
struct Style {
    std::string face = "Arial";
    LONG height = 200;  // twips
    DWORD effects = 0;  // CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT
    COLORREF colour = 0;
    bool autoColour = true;  // the window text colour

    bool operator==(const Style& other) const = default;
};

// The style with what the record's mask names taken from the record.
Style Merge(const Style& base, const CHARFORMAT& format);
// The record of a style, every field named in the mask.
CHARFORMAT FormatOf(const Style& style);

// The text turned into the control's form: "\r\n" and "\r" become "\n"; a single-line control
// keeps what comes before the first break.
std::string NormaliseBreaks(const char* text, bool multiLine);

// The position of the next and the previous character's first byte (UTF-8), within 0..size.
std::size_t NextCharacter(const std::string& text, std::size_t at);
std::size_t PreviousCharacter(const std::string& text, std::size_t at);
// The longest prefix of the text no longer than `limit` bytes that ends at a whole character.
std::size_t WholeCharacters(const std::string& text, std::size_t limit);

class RichText {
 public:
    RichText();

    const std::string& Text() const { return text_; }
    LONG Length() const { return static_cast<LONG>(text_.size()); }
    // Style index 0 is the default format; a character that holds it follows SetDefault.
    const Style& StyleOf(std::size_t position) const { return styles_[formats_[position]]; }
    std::uint32_t StyleIndexOf(std::size_t position) const { return formats_[position]; }
    const Style& StyleAt(std::uint32_t index) const { return styles_[index]; }
    std::size_t StyleCount() const { return styles_.size(); }
    const Style& Default() const { return styles_[0]; }
    // A change of a style's look (the default's) makes measurements of it stale: this grows.
    std::uint32_t Revision() const { return revision_; }

    // The selection: anchor and caret (the active end), each within 0..Length().
    LONG Anchor() const { return anchor_; }
    LONG Caret() const { return caret_; }
    LONG SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    LONG SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    // Selects start..end as EM_EXSETSEL does: start -1 collapses to the end; end -1 or past the text
    // is the text's end; the caret goes to the end. The insertion format is dropped when the
    // selection moves.
    void Select(LONG start, LONG end);
    void SetAnchorAndCaret(LONG anchor, LONG caret);

    // Replaces the selection with the normalised text (cut to the limit at a whole character) in the
    // insertion format; the caret after it. False when nothing changed.
    bool ReplaceSelection(const std::string& normalised, std::size_t limit);
    // The default format merged with the record.
    void SetDefault(const CHARFORMAT& format);
    // The selection's characters merged with the record; on an empty selection the insertion
    // format. False for an empty selection with nothing to set.
    void FormatSelection(const CHARFORMAT& format);
    void FormatAll(const CHARFORMAT& format);
    // The selection's format: the first selected character's (the insertion format for an empty
    // selection) with the mask bits of the attributes that differ across the selection cleared.
    CHARFORMAT SelectionFormat() const;

 private:
    std::uint32_t Intern(const Style& style);
    const Style& InsertionStyle(std::uint32_t* index) const;

    std::string text_;
    std::vector<std::uint32_t> formats_;  // one per byte
    std::vector<Style> styles_;
    std::optional<std::uint32_t> insertion_;
    LONG anchor_ = 0;
    LONG caret_ = 0;
    std::uint32_t revision_ = 0;
};

}  // namespace orv::platform::win::richedit
