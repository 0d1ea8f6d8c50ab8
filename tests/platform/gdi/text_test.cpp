// Text through FreeType: extents, face resolution, drawing modes, and a screenshot of a few fonts.
#include "platform/gdi/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/gdi/canvas_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::canvas_tests {
namespace {

// Measures and draws text through device contexts and compares sizes and pixels, with no fixed
// widths that would tie the tests to one version of a font. MakeFont builds a font from a face
// name and a size, and Extent measures a string with it and then puts the previous font back, so
// callers can delete their fonts straight away. Tests that select a font themselves first select a
// stock font in its place, because a selected font cannot be deleted.
HFONT MakeFont(const char* face, int pixels, LONG weight = FW_NORMAL, bool italic = false) {
    LOGFONT lf{};
    // A negative height asks for the character height in pixels. A positive one would mean the
    // whole cell, internal leading included.
    lf.lfHeight = -pixels;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    // Copying at most LF_FACESIZE - 1 characters into the zeroed structure keeps a terminating
    // null even when the name is too long.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

SIZE Extent(HDC dc, HFONT font, const std::string& text) {
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    // A failed measurement is reported without stopping the test, and the caller then gets the
    // size as it stands, zero unless the call wrote to it.
    EXPECT_TRUE(GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size));
    SelectObject(dc, old);
    return size;
}

TEST(TextTest, ExtentsGrowWithTheTextAndTheSize) {
    Canvas canvas(4, 4);
    HFONT small = MakeFont("Arial", 12), large = MakeFont("Arial", 24);
    const SIZE a = Extent(canvas.dc, small, "Hi"), ab = Extent(canvas.dc, small, "Hi there");
    const SIZE big = Extent(canvas.dc, large, "Hi there");
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(ab.cx, a.cx);
    EXPECT_EQ(ab.cy, a.cy);  // the height is the font's, not the text's
    // Doubling the font size should about double the extent. Asking for more than one and a half
    // times leaves room for rounding to whole pixels.
    EXPECT_GT(big.cx, ab.cx * 3 / 2);
    EXPECT_GT(big.cy, ab.cy * 3 / 2);
    EXPECT_EQ(Extent(canvas.dc, small, "").cx, 0);
    // Bold is wider.
    HFONT bold = MakeFont("Arial", 12, FW_BOLD);
    EXPECT_GT(Extent(canvas.dc, bold, "Hi there").cx, ab.cx);
    for (HFONT f : {small, large, bold}) EXPECT_TRUE(DeleteObject(f));
}

TEST(TextTest, ArialIsLiberationSans) {
    Canvas canvas(4, 4);
    HFONT arial = MakeFont("Arial", 16), liberation = MakeFont("Liberation Sans", 16),
          serif = MakeFont("Liberation Serif", 16);
    const std::string text = "The quick brown fox";
    EXPECT_EQ(Extent(canvas.dc, arial, text).cx, Extent(canvas.dc, liberation, text).cx);
    // The serif face must differ, otherwise the equality above could just mean that each name
    // falls back to the same font.
    EXPECT_NE(Extent(canvas.dc, arial, text).cx, Extent(canvas.dc, serif, text).cx);
    for (HFONT f : {arial, liberation, serif}) DeleteObject(f);
}

TEST(TextTest, OpaqueModeFillsTheExtentAndTransparentModeDoesNot) {
    HFONT font = MakeFont("Arial", 20);
    // Both modes share the font but get a canvas of their own, so pixels from the opaque pass
    // cannot affect the transparent one.
    for (int mode : {OPAQUE, TRANSPARENT}) {
        SCOPED_TRACE(mode);
        Canvas canvas(120, 40);
        SelectObject(canvas.dc, font);
        SetBkMode(canvas.dc, mode);
        SetBkColor(canvas.dc, kBlue);
        SetTextColor(canvas.dc, kRed);
        ASSERT_TRUE(TextOut(canvas.dc, 5, 5, "Hello", 5));
        SIZE size{};
        GetTextExtentPoint32(canvas.dc, "Hello", 5, &size);
        // Somewhere inside the extent the text colour shows, and nothing is drawn past it.
        bool sawText = false;
        // One exact match with the text colour is enough. A pixel blended with the background does
        // not count.
        for (int y = 5; y < 5 + size.cy; ++y)
            for (int x = 5; x < 5 + size.cx; ++x) sawText = sawText || canvas.At(x, y) == kRed;
        EXPECT_TRUE(sawText);
        // The extent's last column is 5 + cx - 1, so this probe lies past it with two columns left
        // unchecked between. The probe below leaves one row unchecked in the same way.
        EXPECT_EQ(canvas.At(5 + size.cx + 2, 10), kWhite);
        EXPECT_EQ(canvas.At(5, 5 + size.cy + 1), kWhite);
        // Pixel (6, 6) is one in from the extent's corner, where the letter leaves no ink. It
        // therefore shows whether the background was filled.
        EXPECT_EQ(canvas.At(6, 6), mode == OPAQUE ? kBlue : kWhite);  // top-left corner of "H"'s cell
        SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    }
    DeleteObject(font);
}

TEST(TextTest, ClippedTextStaysInItsRectangle) {
    HFONT font = MakeFont("Arial", 20);
    Canvas canvas(120, 40);
    SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlack);
    const RECT clip{0, 0, 12, 40};
    // Six wide letters at 20 pixels run far past the 12-pixel rectangle. Its right edge is
    // exclusive, so column 11 is the last that may be drawn on.
    ASSERT_TRUE(ExtTextOut(canvas.dc, 2, 2, ETO_CLIPPED, &clip, "WWWWWW", 6, nullptr));
    // ASSERT_EQ stops at the first stray pixel, which avoids thousands of messages for one fault.
    for (int y = 0; y < 40; ++y)
        for (int x = 12; x < 120; ++x) ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
    SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(font);
}

TEST(TextTest, TextScreenshot) {
    Canvas canvas(260, 120);
    SetBkMode(canvas.dc, TRANSPARENT);
    const struct {
        const char* face;
        int pixels;
        LONG weight;
        bool italic;
        COLORREF colour;
    } lines[] = {{"Arial", 16, FW_NORMAL, false, kBlack},
                 {"Arial", 16, FW_BOLD, false, RGB(0, 0, 160)},
                 {"Arial", 20, FW_NORMAL, true, RGB(160, 0, 0)},
                 {"Liberation Serif", 22, FW_NORMAL, false, RGB(0, 110, 0)}};
    int y = 4;
    for (const auto& line : lines) {
        HFONT font = MakeFont(line.face, line.pixels, line.weight, line.italic);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        SetTextColor(canvas.dc, line.colour);
        const std::string text = std::string(line.face) + " - Orrivane canvas";
        TextOut(canvas.dc, 6, y, text.c_str(), static_cast<int>(text.size()));
        SIZE size{};
        GetTextExtentPoint32(canvas.dc, text.c_str(), static_cast<int>(text.size()), &size);
        // The next line starts below the measured height plus a gap of 4, so larger fonts do not
        // overlap their neighbours.
        y += size.cy + 4;
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
    // The test checks that the picture is written, not how it looks.
    EXPECT_TRUE(test::WriteSurfacePng(canvas.Pixels(), test::ScreenshotPath("canvas_text.png")));
}

TEST(TextTest, CharWidthsAreTheAdvancesAndKerningPairsComeFromTheFace) {
    Canvas canvas(4, 4);
    HFONT font = MakeFont("Arial", 40);
    SelectObject(canvas.dc, font);
    // Both ends of the range count: 126 - 32 + 1 = 95 widths, with character c at index c - 32.
    int widths[95];
    ASSERT_TRUE(GetCharWidth(canvas.dc, 32, 126, widths));
    for (int c = 32; c <= 126; ++c) {
        // The text has no terminating null, so the length 1 must be passed with it.
        const char text[1] = {static_cast<char>(c)};
        SIZE size{};
        GetTextExtentPoint32(canvas.dc, text, 1, &size);
        EXPECT_EQ(widths[c - 32], size.cx) << c;
    }
    EXPECT_GT(widths['W' - 32], widths['i' - 32]);
    int one = 0;
    EXPECT_TRUE(GetCharWidth(canvas.dc, 0xDF, 0xDF, &one));
    EXPECT_GT(one, 0);
    // Characters are single bytes, so a range reaching 256 is refused, as is one whose end comes
    // before its start.
    EXPECT_FALSE(GetCharWidth(canvas.dc, 200, 256, widths));
    EXPECT_FALSE(GetCharWidth(canvas.dc, 66, 65, widths));

    // With no buffer the call returns the number of pairs, which sizes the array.
    const DWORD total = GetKerningPairs(canvas.dc, 0, nullptr);
    // The spare element gives the next call more room than it needs, so its result must be the
    // number of pairs and not the capacity.
    std::vector<KERNINGPAIR> pairs(total + 1);
    EXPECT_EQ(GetKerningPairs(canvas.dc, total + 1, pairs.data()), total);
    int av = 0;
    for (DWORD i = 0; i < total; ++i) {
        EXPECT_NE(pairs[i].iKernAmount, 0);
        EXPECT_LT(pairs[i].wFirst, 256);
        if (pairs[i].wFirst == 'A' && pairs[i].wSecond == 'V') av = pairs[i].iKernAmount;
    }
    EXPECT_LT(av, 0);  // Liberation Sans kerns A and V together
    // There must be more than two pairs for the next call to show that a short buffer limits the
    // count returned.
    ASSERT_GT(total, 2u);
    EXPECT_EQ(GetKerningPairs(canvas.dc, 2, pairs.data()), 2u);
    SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(font);
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
