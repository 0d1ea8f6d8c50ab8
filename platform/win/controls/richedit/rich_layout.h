#pragma once
// The rich edit control's lines: the text broken into lines (at its breaks, and at the wrap width
// when one is given), with each line's height and baseline from the fonts of its characters, and
// the advances that painting, the caret and hit testing share. Internal to the rich edit control.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/controls/richedit/rich_text.h"

namespace orv::platform::win::richedit {

// A system font made for a style, with its measurements.
struct StyleFont {
    HFONT font = nullptr;
    int ascent = 0;
    int descent = 0;
    int widths[256] = {};
};

// The fonts of a text's styles, made when first measured and remade when the default changes.
class StyleFonts {
 public:
    StyleFonts();
    ~StyleFonts();
    StyleFonts(const StyleFonts&) = delete;
    StyleFonts& operator=(const StyleFonts&) = delete;

    const StyleFont& Of(const RichText& text, std::uint32_t styleIndex);
    // The system font's height in pixels for a height in twips.
    static int PixelHeight(LONG twips);

 private:
    void Forget();

    HDC measure_ = nullptr;
    std::uint32_t revision_ = 0;
    std::vector<std::unique_ptr<StyleFont>> fonts_;  // by style index
};

struct Line {
    LONG start = 0;
    LONG length = 0;  // without the break
    bool endsWithBreak = false;
    int y = 0;  // from the top of the text
    int height = 0;
    int ascent = 0;
};

// Tab stops every half inch.
inline constexpr int kTabStop = 48;

// The character a position shows: a password character, the Latin-1 form of its code point, or
// '?' past Latin-1; 0 for a continuation byte, which shows nothing.
unsigned char ShownCharacter(const std::string& text, std::size_t position, bool password);

// The advance of the character at the position when it starts at x pixels into its line.
int Advance(const RichText& text, StyleFonts& fonts, std::size_t position, int x, bool password);

// Lays the text out; wrapWidth <= 0 keeps each paragraph on one line.
std::vector<Line> LayOut(const RichText& text, StyleFonts& fonts, int wrapWidth, bool password);

// The line that holds a position (a break belongs to the line it ends; a wrapped line's end is the
// next line's start); positions past the text are on the last line.
std::size_t LineOf(const std::vector<Line>& lines, LONG position);
// The x of a position in its line, from the line's left.
int XOf(const RichText& text, StyleFonts& fonts, const Line& line, LONG position, bool password);
// The position in the line nearest to x (from the line's left).
LONG PositionAt(const RichText& text, StyleFonts& fonts, const Line& line, int x, bool password);
// The widest line's width.
int WidestLine(const RichText& text, StyleFonts& fonts, const std::vector<Line>& lines, bool password);

}  // namespace orv::platform::win::richedit
