/*
 * Breaks styled text into measured lines and converts between text positions and pixels. LayOut
 * cuts the text at its breaks and the wrap width, then gives each line a height and baseline from
 * fonts that StyleFonts creates on demand. Advance is the shared measure: wrapping, XOf,
 * PositionAt and WidestLine all add it up from a line's left, so their results agree. Positions
 * are byte offsets into UTF-8 text, and continuation bytes take no width. Lines hold offsets
 * rather than text, so a change of text or styles calls for a new LayOut.
 */
#include "platform/win/controls/richedit/rich_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::platform::win::richedit {

StyleFonts::StyleFonts() : measure_(CreateCompatibleDC(nullptr)) {}

StyleFonts::~StyleFonts() {
    Forget();
    if (measure_ != nullptr) DeleteDC(measure_);
}

// Frees the cached fonts, so references that Of returned earlier are dead after this.
void StyleFonts::Forget() {
    for (auto& font : fonts_)
        if (font != nullptr && font->font != nullptr) DeleteObject(font->font);
    fonts_.clear();
}

int StyleFonts::PixelHeight(LONG twips) {
    // Read once and kept for the life of the process, with 96 when the device reports nothing
    // usable.
    static const int perInch = [] {
        HDC screen = CreateCompatibleDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        DeleteDC(screen);
        return dpi > 0 ? dpi : 96;
    }();
    // A twip is 1/1440 inch, and adding 720 rounds to the nearest pixel: 200 twips at 96 per inch
    // give 19920 / 1440 = 13. The 64-bit product cannot overflow.
    const std::int64_t pixels = (static_cast<std::int64_t>(twips) * perInch + 720) / 1440;
    return static_cast<int>(std::clamp<std::int64_t>(pixels, 1, 2000));
}

const StyleFont& StyleFonts::Of(const RichText& text, std::uint32_t styleIndex) {
    // The revision moves when the default style changes in place; other styles are only appended,
    // so their fonts stay good until then.
    if (revision_ != text.Revision()) {
        Forget();
        revision_ = text.Revision();
    }
    // Growing moves the pointers and not the fonts they own, so references already returned
    // survive it.
    if (fonts_.size() < text.StyleCount()) fonts_.resize(text.StyleCount());
    std::unique_ptr<StyleFont>& slot = fonts_[styleIndex];
    if (slot != nullptr) return *slot;
    slot = std::make_unique<StyleFont>();
    const Style& style = text.StyleAt(styleIndex);
    LOGFONT logFont{};
    // A negative height asks GDI for the character height; a positive one would mean the cell
    // height with its internal leading.
    logFont.lfHeight = -PixelHeight(style.height);
    logFont.lfWeight = (style.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style.effects & CFE_ITALIC) ? 1 : 0;
    logFont.lfUnderline = (style.effects & CFE_UNDERLINE) ? 1 : 0;
    logFont.lfStrikeOut = (style.effects & CFE_STRIKEOUT) ? 1 : 0;
    // Leaves at least one byte of the zeroed array as the terminator.
    std::memcpy(logFont.lfFaceName, style.face.data(), std::min<std::size_t>(style.face.size(), LF_FACESIZE - 1));
    slot->font = CreateFontIndirect(&logFont);
    HGDIOBJ old = SelectObject(measure_, slot->font);
    TEXTMETRIC metrics{};
    GetTextMetrics(measure_, &metrics);
    slot->ascent = metrics.tmAscent;
    slot->descent = metrics.tmDescent;
    GetCharWidth(measure_, 0, 255, slot->widths);
    // Putting the old font back lets Forget delete this one, which GDI needs unselected.
    SelectObject(measure_, old);
    return *slot;
}

unsigned char ShownCharacter(const std::string& text, std::size_t position, bool password) {
    const auto lead = static_cast<unsigned char>(text[position]);
    // Tested ahead of the password case, so a two-byte character gives one star and not two.
    if ((lead & 0xC0) == 0x80) return 0;
    if (password) return '*';
    if (lead < 0x80) return lead;
    // A two-byte sequence of a code point below 256 shows as that Latin-1 character.
    if ((lead & 0xE0) == 0xC0 && position + 1 < text.size()) {
        // Joins the payload bits of both bytes: C3 A9 gives (3 << 6) | 0x29 = 233, which is é.
        const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[position + 1]) & 0x3Fu);
        if (code < 256) return static_cast<unsigned char>(code);
    }
    return '?';
}

int Advance(const RichText& text, StyleFonts& fonts, std::size_t position, int x, bool password) {
    // Runs to the next multiple of the tab stop: at x 50 the advance is 46, and at exactly 48 it
    // is a full 48, so a tab is never empty.
    if (text.Text()[position] == '\t' && !password) return kTabStop - x % kTabStop;
    const unsigned char shown = ShownCharacter(text.Text(), position, password);
    if (shown == 0) return 0;
    return fonts.Of(text, text.StyleIndexOf(position)).widths[shown];
}

namespace {

// Height and baseline of a line from the fonts of its characters; an empty line takes the style
// of the character before it (or the default's).
void Measure(const RichText& text, StyleFonts& fonts, Line& line) {
    int ascent = 0;
    int descent = 0;
    // Marks that nothing has been measured yet, and later lets a run of one style be looked up
    // once.
    std::uint32_t last = UINT32_MAX;
    const auto start = static_cast<std::size_t>(line.start);
    const std::size_t end = start + static_cast<std::size_t>(line.length);
    auto take = [&](std::uint32_t index) {
        if (index == last) return;
        last = index;
        const StyleFont& font = fonts.Of(text, index);
        ascent = std::max(ascent, font.ascent);
        descent = std::max(descent, font.descent);
    };
    for (std::size_t i = start; i < end; ++i) take(text.StyleIndexOf(i));
    // The break's own style counts as well, which gives an empty line between two breaks its
    // height; `end` is the break's position.
    if (line.endsWithBreak) take(text.StyleIndexOf(end));
    // Reached by a line with neither characters nor a break, as after a final break or in an empty
    // text.
    if (last == UINT32_MAX) take(start > 0 ? text.StyleIndexOf(start - 1) : 0);
    line.ascent = ascent;
    line.height = std::max(1, ascent + descent);
}

}  // namespace

// Gives at least one line, even for empty text, and a final break adds an empty line: "a\n" gives
// one line at 0 and another at 2.
std::vector<Line> LayOut(const RichText& text, StyleFonts& fonts, int wrapWidth, bool password) {
    std::vector<Line> lines;
    const std::string& bytes = text.Text();
    const std::size_t size = bytes.size();
    auto emit = [&](std::size_t start, std::size_t end, bool isBreak) {
        Line line;
        line.start = static_cast<LONG>(start);
        line.length = static_cast<LONG>(end - start);
        line.endsWithBreak = isBreak;
        lines.push_back(line);
    };
    std::size_t paragraph = 0;
    while (true) {
        const std::size_t found = bytes.find('\n', paragraph);
        const std::size_t end = found == std::string::npos ? size : found;
        std::size_t lineStart = paragraph;
        if (wrapWidth > 0) {
            int x = 0;
            std::size_t breakAfter = 0;  // the position after the last space of the line, 0 for none
            // A character wider than the wrap width still gets a line, since a cut needs `i` past
            // the line's start; this is also what lets the loop end.
            for (std::size_t i = lineStart; i < end;) {
                const int advance = Advance(text, fonts, i, x, password);
                const bool space = bytes[i] == ' ';
                // Spaces may stand past the edge; anything else that does not fit starts a line.
                if (!space && x + advance > wrapWidth && i > lineStart) {
                    // Cuts after the last space, or inside the word when there is none. With 10
                    // pixels a character and a width of 50, "aaa bbbb" overflows at 5 and is cut
                    // at 4.
                    const std::size_t cut = breakAfter > lineStart ? breakAfter : i;
                    emit(lineStart, cut, false);
                    lineStart = cut;
                    // Goes back to the cut and measures again, because the characters carried over
                    // now start at x 0.
                    i = cut;
                    x = 0;
                    breakAfter = 0;
                    continue;
                }
                x += advance;
                i = NextCharacter(bytes, i);
                if (space) breakAfter = i;
            }
        }
        // The paragraph's last piece alone carries the break flag; pieces cut by wrapping do not.
        emit(lineStart, end, found != std::string::npos);
        if (found == std::string::npos) break;
        paragraph = found + 1;
    }
    int y = 0;
    for (Line& line : lines) {
        Measure(text, fonts, line);
        line.y = y;
        y += line.height;
    }
    return lines;
}

std::size_t LineOf(const std::vector<Line>& lines, LONG position) {
    auto after = std::upper_bound(lines.begin(), lines.end(), position,
                                  [](LONG value, const Line& line) { return value < line.start; });
    if (after == lines.begin()) return 0;
    return static_cast<std::size_t>(after - lines.begin()) - 1;
}

int XOf(const RichText& text, StyleFonts& fonts, const Line& line, LONG position, bool password) {
    int x = 0;
    // A position past the line's end gives the line's full width.
    const LONG end = std::min(position, line.start + line.length);
    for (LONG i = line.start; i < end; ++i) x += Advance(text, fonts, static_cast<std::size_t>(i), x, password);
    return x;
}

LONG PositionAt(const RichText& text, StyleFonts& fonts, const Line& line, int x, bool password) {
    int at = 0;
    const auto end = static_cast<std::size_t>(line.start + line.length);
    for (auto i = static_cast<std::size_t>(line.start); i < end;) {
        const int advance = Advance(text, fonts, i, at, password);
        // The left half of a character means before it, the right half after: for one 9 wide at
        // 20, x 24 gives its own position and 25 the next.
        if (x < at + (advance + 1) / 2) return static_cast<LONG>(i);
        at += advance;
        i = NextCharacter(text.Text(), i);
    }
    return static_cast<LONG>(end);
}

int WidestLine(const RichText& text, StyleFonts& fonts, const std::vector<Line>& lines, bool password) {
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, XOf(text, fonts, line, line.start + line.length, password));
    return widest;
}

}  // namespace orv::platform::win::richedit
