// GUI fonts: the point font made from the program's arguments, use counts and deferred kills, the
// default fonts, text measuring and the font commands.

#include <gtest/gtest.h>

#include <string>

#include "gui/fonts/font_list.h"
#include "gui/fonts/text_measure.h"
#include "host/binding/table_layout.h"
#include "platform/gdi/text.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Checks GUI fonts by running the font commands and then looking at what stands behind the
// returned handle: FontFromHandle gives the CQuonFont record, and LogFontOf reads the LOGFONT of
// its system font. Each test begins with the default fonts made and ends with FreeAllFonts, after
// which the count must be zero, so tests may leave fonts unkilled. For a stale handle LogFontOf
// records a failure and returns a zeroed LOGFONT, because gtest's ASSERT macros can't be used in a
// function that returns a value.
win::LOGFONT LogFontOf(std::uintptr_t handle) {
    win::LOGFONT lf{};
    CQuonFont* font = FontFromHandle(handle);
    EXPECT_NE(font, nullptr);
    if (font != nullptr) {
        EXPECT_NE(win::GetObjectFont(font->systemFont, &lf), 0);
    }
    return lf;
}

class FontTest : public ::testing::Test {
 protected:
    void SetUp() override { CreateDefaultFonts(); }
    // Runs also after the shutdown test, which has freed the fonts itself, so FreeAllFonts has to
    // cope with an empty list.
    void TearDown() override {
        FreeAllFonts();
        EXPECT_EQ(FontCount(), 0u);
    }
    test::BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(FontTest, LoadFontMakesAPointFontFromFaceSizeAndStyle) {
    const std::string longFace = "Liberation Sans with a very long name padded";  // 44 characters
    // Heights are points times 96/72, negative as LOGFONT has it for character height: 12 gives
    // -16, 9 gives -12, 30 gives -40, and 10 gives 13.33, rounded to -13. Style is a set of bits:
    // 3 is bold and italic, 12 is underline and strikeout. The long face reaches the system font
    // cut to its first 30 characters.
    struct Case {
        std::string face;
        std::int32_t size, style;
        std::string systemFace;
        win::LONG height, weight;
        int italic, underline, strikeOut;
    } cases[] = {
        {"Arial", 12, 0, "Arial", -16, 400, 0, 0, 0},
        {"Arial", 9, 3, "Arial", -12, 700, 1, 0, 0},
        {"Arial", 30, 12, "Arial", -40, 400, 0, 1, 1},
        {longFace, 10, 0, longFace.substr(0, 30), -13, 400, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face + " " + std::to_string(c.style));
        const std::uintptr_t font = cmd.LoadFont(c.face.c_str(), c.size, c.style, 0x0000FF);
        ASSERT_NE(font, 0u);
        const win::LOGFONT lf = LogFontOf(font);
        EXPECT_EQ(std::string(lf.lfFaceName), c.systemFace);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfUnderline, c.underline);
        EXPECT_EQ(lf.lfStrikeOut, c.strikeOut);
        const CQuonFont* record = FontFromHandle(font);
        EXPECT_EQ(record->name, c.face);  // the font keeps the name as given
        EXPECT_EQ(record->size, c.size);
        EXPECT_EQ(record->colour, 0x0000FFu);
        cmd.KillFont(font);
        // Nobody holds a reference, so the kill takes effect at once and `record` must not be read
        // any more.
        EXPECT_EQ(FontFromHandle(font), nullptr);
    }
}

TEST_F(FontTest, AKilledFontLivesUntilItsLastUserLetsGo) {
    const std::uintptr_t handle = cmd.LoadFont("Arial", 14, 1, 0x0000FF);
    CQuonFont* font = FontFromHandle(handle);
    font->AddRef();  // two holders, say a window title and a draw item
    font->AddRef();
    cmd.KillFont(handle);
    // The kill is put off while two references are held: the first release leaves one and the
    // handle still resolves, the second leaves none and the font goes. `font` dangles after that,
    // so the last check asks by handle.
    ASSERT_EQ(FontFromHandle(handle), font);
    EXPECT_GT(cmd.GetTextWidth("still measuring", handle), 0);
    CQuonFont::ReleaseRef(font);
    EXPECT_EQ(FontFromHandle(handle), font);
    CQuonFont::ReleaseRef(font);
    EXPECT_EQ(FontFromHandle(handle), nullptr);
    // A font loaded with the kill-pending bit goes at its first release after a hold.
    const std::uintptr_t marked = cmd.LoadFont("Arial", 12, 0x10, 0);
    CQuonFont* markedFont = FontFromHandle(marked);
    EXPECT_EQ(LogFontOf(marked).lfWeight, 400);
    markedFont->AddRef();
    CQuonFont::ReleaseRef(markedFont);
    EXPECT_EQ(FontFromHandle(marked), nullptr);
}

TEST_F(FontTest, TextExtentsGrowWithTheTextAndTheSize) {
    EXPECT_EQ(cmd.GetTextWidth("", 0), 0);
    const std::uintptr_t small = cmd.LoadFont("Arial", 10, 0, 0), large = cmd.LoadFont("Arial", 20, 0, 0);
    EXPECT_GT(cmd.GetTextWidth("abcdef", small), cmd.GetTextWidth("abc", small));
    EXPECT_GT(cmd.GetTextWidth("abc", large), cmd.GetTextWidth("abc", small));
    EXPECT_GT(cmd.GetTextHeight("abc", large), cmd.GetTextHeight("abc", small));
    // A null font is the default font, Arial 12 points.
    const std::uintptr_t twelve = cmd.LoadFont("Arial", 12, 0, 0);
    EXPECT_EQ(cmd.GetTextWidth("Default text", 0), cmd.GetTextWidth("Default text", twelve));
    EXPECT_EQ(cmd.GetTextHeight("Default text", 0), cmd.GetTextHeight("Default text", twelve));
    // If this text measured the same at 10 and 12 points, the equalities above would prove
    // nothing.
    EXPECT_NE(cmd.GetTextWidth("Default text", 0), cmd.GetTextWidth("Default text", small));
}

TEST_F(FontTest, CopyFontMakesAnEqualFont) {
    const std::uintptr_t original = cmd.LoadFont("Liberation Serif", 14, 1, 0x0000FF);
    const std::uintptr_t copy = cmd.CopyFont(original);
    ASSERT_NE(copy, 0u);
    // Two names for one record would pass the comparisons below, so the handles have to differ.
    ASSERT_NE(copy, original);
    const CQuonFont* a = FontFromHandle(original);
    const CQuonFont* b = FontFromHandle(copy);
    EXPECT_EQ(b->name, a->name);
    EXPECT_EQ(b->size, 14);
    EXPECT_EQ(b->style, 1);
    EXPECT_EQ(b->colour, 0x0000FFu);
    EXPECT_EQ(cmd.GetTextWidth("Same width", copy), cmd.GetTextWidth("Same width", original));
}

TEST_F(FontTest, ShutdownFreesHeldFontsAndForgetsTheSettings) {
    ASSERT_NE(GetDefaultFont(), nullptr);
    ASSERT_NE(GetDefaultCaptionFont(), nullptr);
    EXPECT_EQ(GetDefaultCaptionFont()->style, kFontBold);
    EXPECT_EQ(GetDefaultCaptionFont()->colour, 0x00FFFFFFu);
    const std::uintptr_t held = cmd.LoadFont("Arial", 12, 0, 0);
    // References like this one put off a KillFont, but FreeAllFonts destroys the fonts regardless
    // of them.
    FontFromHandle(held)->AddRef();
    cmd.SetFont(held);
    EXPECT_EQ(GetCurrentFont(), FontFromHandle(held));
    GetDefaultFont()->AddRef();
    FreeAllFonts();
    EXPECT_EQ(FontCount(), 0u);
    EXPECT_EQ(GetDefaultFont(), nullptr);
    EXPECT_EQ(GetCurrentFont(), nullptr);  // never left pointing at a destroyed font
    // With the default font gone, a null handle has nothing to fall back on and the width is 0.
    EXPECT_EQ(cmd.GetTextWidth("no fonts", 0), 0);
}

}  // namespace
}  // namespace orv::gui
