/*
 * Keeps the rich text: its bytes, one style index for each byte, and the selection as an anchor
 * and a caret. Styles sit in a shared table whose entry 0 is the default. Callers set a selection,
 * then replace or format it; with an empty selection, formatting is held as a pending insertion
 * style that the next insertion uses and a caret move drops. The bytes and the indices must stay
 * the same length, so ReplaceSelection edits both together. The free functions step over whole
 * UTF-8 characters, normalise breaks and convert between styles and CHARFORMAT.
 */
#include "platform/win/controls/richedit/rich_text.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace orv::platform::win::richedit {

namespace {

bool Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The mask and effect bits have equal values, so one constant serves to test the mask and to copy
// or compare the effect.
constexpr DWORD kEffectMasks[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT};

}  // namespace

// Fields that the mask does not name keep the base's values.
Style Merge(const Style& base, const CHARFORMAT& format) {
    Style style = base;
    // Clears the bit and then copies it, so a format that masks bold with the effect off removes
    // bold.
    for (DWORD bit : kEffectMasks)
        if (format.dwMask & bit) style.effects = (style.effects & ~bit) | (format.dwEffects & bit);
    if (format.dwMask & CFM_SIZE) style.height = format.yHeight > 0 ? format.yHeight : base.height;
    if (format.dwMask & CFM_COLOR) {
        style.autoColour = (format.dwEffects & CFE_AUTOCOLOR) != 0;
        // An automatic colour is stored as 0, so two automatic styles do not differ by leftover
        // colour values.
        style.colour = style.autoColour ? 0 : format.crTextColor & 0xFFFFFF;
    }
    if (format.dwMask & CFM_FACE) {
        // Bounded by the array because the name may fill it without a terminator; an empty name
        // keeps the base's face.
        const std::size_t length = strnlen(format.szFaceName, sizeof format.szFaceName);
        if (length > 0) style.face.assign(format.szFaceName, length);
    }
    return style;
}

CHARFORMAT FormatOf(const Style& style) {
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_ALL;
    format.dwEffects = style.effects | (style.autoColour ? CFE_AUTOCOLOR : 0);
    format.yHeight = style.height;
    format.crTextColor = style.colour;
    std::memcpy(format.szFaceName, style.face.data(), std::min(style.face.size(), sizeof format.szFaceName - 1));
    return format;
}

// CR, LF and CR LF each become one line feed: "a\r\nb\rc" turns into "a\nb\nc". In a single-line
// control the text ends at its first break.
std::string NormaliseBreaks(const char* text, bool multiLine) {
    std::string out;
    if (text == nullptr) return out;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at != '\r' && *at != '\n') {
            out += *at;
            continue;
        }
        if (!multiLine) break;
        if (*at == '\r' && at[1] == '\n') ++at;
        out += '\n';
    }
    return out;
}

std::size_t NextCharacter(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && Continuation(text[at])) ++at;
    return at;
}

// Steps back over continuation bytes to the lead byte: in "aé", 3 bytes long, it goes from 3 to 1.
std::size_t PreviousCharacter(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    at = std::min(at, text.size()) - 1;
    while (at > 0 && Continuation(text[at])) --at;
    return at;
}

// The longest prefix within the limit that splits no character: "é" with a limit of 1 gives 0.
std::size_t WholeCharacters(const std::string& text, std::size_t limit) {
    if (limit >= text.size()) return text.size();
    std::size_t end = limit;
    while (end > 0 && Continuation(text[end])) --end;
    return end;
}

// Entry 0 has to exist before anything else, since empty text falls back on it.
RichText::RichText() { styles_.push_back(Style{}); }

void RichText::Select(LONG start, LONG end) {
    const LONG length = Length();
    // The end is settled first because a negative start copies it: 0 and -1 select everything,
    // while -1 and -1 put the caret at the end.
    if (end < 0 || end > length) end = length;
    if (start < 0) start = end;
    start = std::min(start, length);
    SetAnchorAndCaret(std::min(start, end), std::max(start, end));
}

void RichText::SetAnchorAndCaret(LONG anchor, LONG caret) {
    anchor = std::clamp<LONG>(anchor, 0, Length());
    caret = std::clamp<LONG>(caret, 0, Length());
    // Setting the same selection again keeps the pending style; a real move drops it.
    if (anchor != anchor_ || caret != caret_) insertion_.reset();
    anchor_ = anchor;
    caret_ = caret;
}

// Picks in order the first selected character, the pending style, the character before the caret,
// the first character of the text, and the default. The reference points into the style table and
// may not outlast an addition to it.
const Style& RichText::InsertionStyle(std::uint32_t* index) const {
    std::uint32_t chosen = 0;
    const LONG start = SelStart();
    if (start != SelEnd())
        chosen = formats_[static_cast<std::size_t>(start)];
    else if (insertion_)
        chosen = *insertion_;
    else if (start > 0)
        chosen = formats_[static_cast<std::size_t>(start) - 1];
    else if (!text_.empty())
        chosen = formats_[0];
    *index = chosen;
    return styles_[chosen];
}

bool RichText::ReplaceSelection(const std::string& normalised, std::size_t limit) {
    const auto start = static_cast<std::size_t>(SelStart());
    const auto end = static_cast<std::size_t>(SelEnd());
    // Selected bytes make room for new ones: with a limit of 10, 9 bytes and 3 selected, 6 are
    // kept and 4 fit.
    const std::size_t kept = text_.size() - (end - start);
    // The text may already be over the limit; the test gives 0 then, where the subtraction would
    // wrap round.
    const std::size_t room = limit > kept ? limit - kept : 0;
    const std::size_t take = WholeCharacters(normalised, room);
    // With a selection the call goes on even when nothing fits, and simply deletes it.
    if (start == end && take == 0) return false;
    std::uint32_t style = 0;
    // Has to come before the edit, as it reads the style at the old selection.
    InsertionStyle(&style);
    text_.replace(start, end - start, normalised, 0, take);
    formats_.erase(formats_.begin() + static_cast<std::ptrdiff_t>(start),
                   formats_.begin() + static_cast<std::ptrdiff_t>(end));
    formats_.insert(formats_.begin() + static_cast<std::ptrdiff_t>(start), take, style);
    insertion_.reset();
    anchor_ = caret_ = static_cast<LONG>(start + take);
    return true;
}

std::uint32_t RichText::Intern(const Style& style) {
    // Skips entry 0 even when it is equal, because the default changes in place and text sharing
    // it would change along.
    for (std::size_t i = 1; i < styles_.size(); ++i)
        if (styles_[i] == style) return static_cast<std::uint32_t>(i);
    styles_.push_back(style);
    return static_cast<std::uint32_t>(styles_.size() - 1);
}

void RichText::SetDefault(const CHARFORMAT& format) {
    styles_[0] = Merge(styles_[0], format);
    // Tells StyleFonts that its cached fonts are out of date.
    ++revision_;
}

void RichText::FormatSelection(const CHARFORMAT& format) {
    if (SelStart() == SelEnd()) {
        std::uint32_t index = 0;
        const Style base = InsertionStyle(&index);
        const LONG anchor = anchor_;
        const LONG caret = caret_;
        insertion_ = Intern(Merge(base, format));
        anchor_ = anchor;
        caret_ = caret;
        return;
    }
    // Maps old index to new, so the merge and the table search run once for each distinct style,
    // not for each byte.
    std::unordered_map<std::uint32_t, std::uint32_t> merged;
    for (auto i = static_cast<std::size_t>(SelStart()); i < static_cast<std::size_t>(SelEnd()); ++i) {
        auto found = merged.find(formats_[i]);
        if (found == merged.end()) {
            const Style base = styles_[formats_[i]];
            found = merged.emplace(formats_[i], Intern(Merge(base, format))).first;
        }
        formats_[i] = found->second;
    }
}

void RichText::FormatAll(const CHARFORMAT& format) {
    const LONG anchor = anchor_;
    const LONG caret = caret_;
    // Selects everything by setting the fields directly, since SetAnchorAndCaret would drop the
    // pending style. In an empty text FormatSelection then sets that style instead.
    anchor_ = 0;
    caret_ = Length();
    FormatSelection(format);
    anchor_ = anchor;
    caret_ = caret;
    SetDefault(format);
}

CHARFORMAT RichText::SelectionFormat() const {
    std::uint32_t index = 0;
    if (SelStart() == SelEnd()) {
        InsertionStyle(&index);
        return FormatOf(styles_[index]);
    }
    const Style& first = styles_[formats_[static_cast<std::size_t>(SelStart())]];
    CHARFORMAT format = FormatOf(first);
    for (auto i = static_cast<std::size_t>(SelStart()) + 1; i < static_cast<std::size_t>(SelEnd()); ++i) {
        // Within a run of one style there is nothing new to compare, since its first character was
        // already held against the selection's first.
        if (formats_[i] == formats_[i - 1]) continue;
        const Style& other = styles_[formats_[i]];
        // A cleared mask bit says that the selection is mixed there: bold followed by plain text
        // loses CFM_BOLD, while the value still shows the first character's.
        for (DWORD bit : kEffectMasks)
            if ((other.effects & bit) != (first.effects & bit)) format.dwMask &= ~bit;
        if (other.height != first.height) format.dwMask &= ~CFM_SIZE;
        if (other.colour != first.colour || other.autoColour != first.autoColour) format.dwMask &= ~CFM_COLOR;
        if (other.face != first.face) format.dwMask &= ~CFM_FACE;
    }
    return format;
}

}  // namespace orv::platform::win::richedit
