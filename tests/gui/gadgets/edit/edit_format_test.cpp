// The edit gadget's fonts, auto-format rules and legal characters: what typing leaves, the colours
// the words take on the screen, the formats of the font commands, the makers' results, the popup
// menu's users, and a screenshot of formatted text with a selection.

#include "gui/gadgets/edit/edit_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/fonts/font_list.h"
#include "gui/gadgets/edit/edit_record.h"
#include "gui/menus/menu_item.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/text.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_text.h"
#include "tests/gui/gadgets/edit/edit_gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

constexpr int kScanEnter = 0x1C;
constexpr int kScanHome = 0x47;
constexpr int kScanEnd = 0x4F;
constexpr std::uint32_t kRedRef = 0x0000FF;    // COLORREF
constexpr std::uint32_t kRedPixel = 0xFF0000;  // the same red on the surface

class EditFormat : public test::EditGadgetFixture {
 protected:
    void TearDown() override {
        for (std::uintptr_t font : fonts_) cmd.KillFont(font);
        EditGadgetFixture::TearDown();
    }
    std::uintptr_t Font(const char* face, int size, int style, std::uint32_t colour) {
        fonts_.push_back(cmd.LoadFont(face, size, style, static_cast<std::int32_t>(colour)));
        return fonts_.back();
    }
    void Kill(std::uintptr_t edit) { KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit))); }

 private:
    std::vector<std::uintptr_t> fonts_;
};

TEST_F(EditFormat, LegalCharactersTypedIn) {
    struct Case {
        const char* what;
        std::int32_t style;
        const char* start;  // the text before typing, the caret at its end
        bool home;          // the caret goes to the start first
        const char* typed;
        const char* result;
    } cases[] = {
        {"Enter does nothing with the integer preset", 0x1 | 0x40, "12", false, "\r", "12"},
        {"a second '-' at the end is dropped", 0x40, "-5", false, "-", "-5"},
        {"a second '-' at the start is dropped", 0x40, "-5", true, "-", "-5"},
        {"letters are dropped", 0x40, "", false, "1a2b", "12"},
        {"with 0x40 and 0x80 the first entry decides", 0x40 | 0x80, "", false, "--1..2-", "-1.2"},
        {"identifier characters", 0x100, "", false, "a_B 9-x", "a_B9x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t edit = MakeEdit(c.style);
        cmd.SetEditModifyCallback(edit, ChangeCallback());
        cmd.AddEditText(edit, c.start);
        Focus(edit);
        if (c.home) Key(kScanHome, true);
        for (const char* at = c.typed; *at != '\0'; ++at) {
            if (*at == '\r')
                Key(kScanEnter);
            else
                Type(std::string(1, *at));
        }
        EXPECT_EQ(All(edit), c.result);
        EXPECT_EQ(cmd.GetEditLineCount(edit), 1);
        Kill(edit);
    }
    // The presets in order; a character listed twice keeps both entries.
    const std::uintptr_t both = MakeEdit(0x40 | 0x80);
    EXPECT_EQ(cmd.GetEditLegalCount(both), 23);
    EXPECT_EQ(cmd.GetEditLegalChar(both, 10), '-');
    EXPECT_EQ(cmd.GetEditLegalMax(both, 10), 1);
    EXPECT_EQ(cmd.GetEditLegalChar(both, 21), '.');
    EXPECT_EQ(cmd.GetEditLegalChar(both, 22), '-');
    EXPECT_EQ(cmd.GetEditLegalChar(both, 23), 0);
    Kill(both);
}

TEST_F(EditFormat, TheCaretStaysWhereTheDroppedCharactersWere) {
    const std::uintptr_t edit = MakeEdit(0x40);
    cmd.AddEditText(edit, "123");
    cmd.SetEditCursorCharNumber(edit, 1);
    Focus(edit);
    Type("x");
    EXPECT_EQ(All(edit), "123");
    EXPECT_EQ(Selection(edit), std::make_pair(1, 1));
    Type("9");
    EXPECT_EQ(All(edit), "1923");
    EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
    Kill(edit);
}

TEST_F(EditFormat, MultiLineTextAddedToANewEditIsFilteredOnEveryLine) {
    const std::uintptr_t edit = MakeEdit(0x1 | 0x40);
    cmd.AddEditText(edit, "1a2\nb34\n5c");
    EXPECT_EQ(All(edit), "12345");
    // A legal list that allows breaks keeps the lines, each filtered.
    const std::uintptr_t lines = MakeEdit(0x1 | 0x40);
    cmd.MakeEditLegal(lines, '\n', 0);
    cmd.AddEditText(lines, "1a2\nb34\n5c");
    EXPECT_EQ(All(lines), "12\n34\n5");
    Kill(edit);
    Kill(lines);
}

TEST_F(EditFormat, MakersAndTheirLists) {
    const std::uintptr_t edit = MakeEdit(0x1);
    const std::uintptr_t red = Font("Arial", 12, 0, kRedRef);
    EXPECT_EQ(cmd.MakeEditLegal(edit, 'a', 2), 0);
    EXPECT_EQ(cmd.MakeEditLegal(edit, 'b', 0), 1);
    EXPECT_EQ(cmd.MakeEditAutoFormat(edit, "one", red, 0x7), 1);
    EXPECT_EQ(cmd.MakeEditAutoFormat(edit, "two", 0, 0), 0);
    EditRecord record{};
    record.font = red;
    EXPECT_EQ(cmd.MakeEditAutoFormatEx(edit, &record), 0);  // no text
    record.textIn = "three";
    EXPECT_EQ(cmd.MakeEditAutoFormatEx(edit, &record), 2);
    EXPECT_EQ(cmd.GetEditAutoFormatCount(edit), 2);
    EXPECT_EQ(cmd.GetEditAutoFormatFlags(edit, 0), 0x3);  // other bits are dropped
    // Both rules share one cached font, not the program's.
    const std::uintptr_t cached = cmd.GetEditAutoFormatFont(edit, 0);
    EXPECT_NE(cached, red);
    EXPECT_EQ(cmd.GetEditAutoFormatFont(edit, 1), cached);
    EXPECT_EQ(Edit(edit).fontCache.first, Edit(edit).fontCache.last);
    char* text = nullptr;
    cmd.GetEditAutoFormatString(&text, edit, 1);
    EXPECT_EQ(Text(text), "three");
    EditRecord read{};
    read.line = 0x10000;  // low 16 bits: index 0
    read.flags = static_cast<std::int32_t>(0xABCD0000u);
    cmd.GetEditAutoFormatEx(edit, &read);
    EXPECT_EQ(static_cast<std::uint32_t>(read.flags), 0xABCD0003u);
    EXPECT_EQ(read.font, cached);
    EXPECT_EQ(Text(read.textOut), "one");
    cmd.KillEditAutoFormat(edit, 5);
    EXPECT_EQ(cmd.GetEditAutoFormatCount(edit), 2);
    cmd.KillEditAutoFormat(edit, 0);
    EXPECT_EQ(cmd.GetEditAutoFormatCount(edit), 1);
    text = nullptr;
    cmd.GetEditAutoFormatString(&text, edit, 0);
    EXPECT_EQ(Text(text), "three");
    // The program killing the cached font waits for the edit.
    cmd.KillFont(cached);
    EXPECT_EQ(FontFromHandle(cached), reinterpret_cast<CQuonFont*>(cached));
    EditRecord legal{};
    legal.line = 0;
    legal.character = static_cast<std::int32_t>(0x12345600u);
    cmd.GetEditLegalEx(edit, &legal);
    EXPECT_EQ(static_cast<std::uint32_t>(legal.character), 0x12345661u);
    EXPECT_EQ(legal.end, 2);
    cmd.KillEditLegalEx(edit, &legal);
    EXPECT_EQ(cmd.GetEditLegalCount(edit), 1);
    EXPECT_EQ(cmd.GetEditLegalChar(edit, 0), 'b');
    Kill(edit);
    EXPECT_EQ(FontFromHandle(cached), nullptr);
}

TEST_F(EditFormat, ATypedWordTakesItsRulesColourOnTheScreen) {
    const std::uintptr_t edit = MakeEdit(0x1, 300, 60);
    cmd.SetEditDefaultFont(edit, Font("Arial", 12, 0, 0));
    cmd.MakeEditAutoFormat(edit, "red", Font("Arial", 16, 1, kRedRef), 0);
    Focus(edit);
    Type("blue ");
    EXPECT_EQ(PixelsNear(Shown(edit), kRedPixel), 0);
    Type("red ");
    EXPECT_GT(PixelsNear(Shown(edit), kRedPixel), 20);
    EXPECT_EQ(FormatAt(edit, 5).crTextColor, kRedRef);
    EXPECT_TRUE(FormatAt(edit, 5).dwEffects & win::CFE_BOLD);
    EXPECT_EQ(FormatAt(edit, 4).crTextColor & 0xFFFFFF, 0u);
    Kill(edit);
}

TEST_F(EditFormat, WordsEndAtSpacesAndParenthesesOnly) {
    struct Case {
        const char* typed;
        bool red;
    } cases[] = {{"red(", true}, {"red;", false}, {"(red)", true}, {"xred ", false}, {"\tred\t", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::uintptr_t edit = MakeEdit(0x1);
        cmd.SetEditDefaultFont(edit, Font("Arial", 12, 0, 0));
        cmd.MakeEditAutoFormat(edit, "red", Font("Arial", 12, 0, kRedRef), 0);
        Focus(edit);
        Type(c.typed);
        const std::int32_t at = static_cast<std::int32_t>(All(edit).find("red"));
        EXPECT_EQ(FormatAt(edit, at).crTextColor == kRedRef, c.red);
        Kill(edit);
    }
}

TEST_F(EditFormat, IgnoreCaseWithReplaceAndWordsThatStopMatching) {
    const std::uintptr_t edit = MakeEdit(0x1);
    const std::uintptr_t red = Font("Arial", 12, 0, kRedRef);
    cmd.SetEditDefaultFont(edit, Font("Arial", 12, 0, 0));
    cmd.MakeEditAutoFormat(edit, "print", red, kRuleIgnoreCase | kRuleReplaceWord);
    cmd.MakeEditAutoFormat(edit, "only", red, kRuleIgnoreCase);
    Focus(edit);
    Type("PRINT ONLY ");
    EXPECT_EQ(All(edit), "print ONLY ");
    EXPECT_EQ(FormatAt(edit, 6).crTextColor, kRedRef);
    // Typing onto the word makes it another word: it loses the rule's font.
    Key(kScanEnd, true);
    win::InjectKeyDown(0x4B, true);  // left
    win::InjectKeyUp(0x4B, true);
    win::PumpPendingMessages();
    Type("X");
    EXPECT_EQ(All(edit), "print ONLYX ");
    EXPECT_NE(FormatAt(edit, 6).crTextColor, kRedRef);
    EXPECT_EQ(FormatAt(edit, 0).crTextColor, kRedRef);
    Kill(edit);
    // Without a default font the changed line first takes the format the selection had when the
    // change happened: typed right after a rule's word, that word's.
    const std::uintptr_t plain = MakeEdit(0x1);
    cmd.MakeEditAutoFormat(plain, "print", red, 0);
    Focus(plain);
    Type("print x");
    EXPECT_EQ(FormatAt(plain, 6).crTextColor, kRedRef);
    Kill(plain);
}

TEST_F(EditFormat, FontFormats) {
    const std::uintptr_t edit = MakeEdit(0x1);
    cmd.AddEditText(edit, "bold words here");
    const std::uintptr_t bold = Font("Arial", 12, 1 | 2, 0x00FF00);
    cmd.SetEditDefaultFont(edit, bold);
    ASSERT_NE(Edit(edit).defaultFormat, nullptr);
    EXPECT_EQ(Edit(edit).defaultFormat->yHeight, 160);  // -10 x the logical height (-16)
    EXPECT_TRUE(FormatAt(edit, 0).dwEffects & win::CFE_BOLD);
    // A weight of 600 is not bold, and bold is always in the mask: the range loses bold. Italic
    // is not in that font's mask: the range keeps it.
    win::LOGFONT logFont{};
    logFont.lfHeight = -13;
    logFont.lfWeight = 600;
    std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "Arial");
    auto* semiBold = new CQuonFont;
    semiBold->systemFont = win::CreateFontIndirect(&logFont);
    semiBold->colour = 0x123456;
    win::CHARFORMAT made{};
    ASSERT_TRUE(MakeCharFormatFromFont(semiBold, made));
    EXPECT_EQ(made.dwMask, win::CFM_FACE | win::CFM_SIZE | win::CFM_COLOR | win::CFM_BOLD);
    EXPECT_EQ(made.dwEffects, 0u);
    EXPECT_EQ(made.yHeight, 130);
    cmd.SetEditRangeFont(edit, 0, 4, semiBold->Handle());
    EXPECT_FALSE(FormatAt(edit, 1).dwEffects & win::CFE_BOLD);
    EXPECT_TRUE(FormatAt(edit, 1).dwEffects & win::CFE_ITALIC);
    EXPECT_EQ(FormatAt(edit, 1).crTextColor, 0x123456u);
    EXPECT_TRUE(FormatAt(edit, 5).dwEffects & win::CFE_BOLD);
    // Char and line forms; a null font and a line past the last change nothing.
    const std::uintptr_t under = Font("Arial", 10, 4 | 8, 0xFF0000);
    cmd.SetEditCharFont(edit, 5, under);
    EXPECT_TRUE(FormatAt(edit, 5).dwEffects & win::CFE_UNDERLINE);
    EXPECT_FALSE(FormatAt(edit, 6).dwEffects & win::CFE_UNDERLINE);
    cmd.SetEditLineFont(edit, 3, under);
    cmd.SetEditLineFont(edit, 0, 0);
    EXPECT_FALSE(FormatAt(edit, 10).dwEffects & win::CFE_STRIKEOUT);
    cmd.SetEditLineFont(edit, 0, under);
    EXPECT_TRUE(FormatAt(edit, 10).dwEffects & win::CFE_STRIKEOUT);
    // A rule font without bold clears the default's bold on its word.
    cmd.ClearEditText(edit);
    cmd.MakeEditAutoFormat(edit, "plain", Font("Arial", 12, 0, 0), 0);
    cmd.AddEditText(edit, "plain bold");
    EXPECT_FALSE(FormatAt(edit, 0).dwEffects & win::CFE_BOLD);
    EXPECT_TRUE(FormatAt(edit, 7).dwEffects & win::CFE_BOLD);
    Kill(edit);
    delete semiBold;
}

TEST_F(EditFormat, PopupMenuUsersAndTheRightClick) {
    MenuItem* root = MakeMenuCore();
    MenuItem* popup = MakeMenuItemCore(root, "Edit", false);
    MakeMenuItemCore(popup, "Cut", false);
    SharedEditPopupMenuCell() = popup;
    const std::uintptr_t a = MakeEdit(0x1);
    const std::uintptr_t b = MakeEdit(0x1);
    SharedEditPopupMenuCell() = nullptr;
    EXPECT_EQ(Edit(a).popupMenu.menu, popup);
    EXPECT_EQ(Edit(b).popupMenu.menu, popup);
    // A right click makes the edit the last clicked and the popup edit and shows the menu.
    win::ForgetTrackedMenu();
    win::RECT rect{};
    win::GetWindowRect(ControlOf(a), &rect);
    win::InjectClick(rect.left + 20, rect.top + 10, 1);
    win::PumpPendingMessages();
    EXPECT_EQ(LastClickedEditCell(), &Edit(a));
    EXPECT_EQ(PopupEditCell(), &Edit(a));
    EXPECT_NE(win::LastTrackedMenu().menu, nullptr);
    // An edit that goes leaves the user list and the cells.
    Kill(a);
    EXPECT_EQ(LastClickedEditCell(), nullptr);
    EXPECT_EQ(PopupEditCell(), nullptr);
    EXPECT_EQ(popup->editUsers.first, &Edit(b).popupMenu.node);
    EXPECT_EQ(popup->editUsers.first, popup->editUsers.last);
    // A killed item leaves its edits without a menu; a right click then shows nothing.
    KillMenuItemCore(root);
    EXPECT_EQ(Edit(b).popupMenu.menu, nullptr);
    win::ForgetTrackedMenu();
    win::GetWindowRect(ControlOf(b), &rect);
    win::InjectClick(rect.left + 20, rect.top + 10, 1);
    win::PumpPendingMessages();
    EXPECT_EQ(win::LastTrackedMenu().menu, nullptr);
    Kill(b);
}

TEST_F(EditFormat, ScreenshotOfFormattedTextWithASelection) {
    const std::uintptr_t edit = MakeEdit(0x1, 360, 140);
    cmd.SetEditDefaultFont(edit, Font("Arial", 12, 0, 0x000000));
    cmd.MakeEditAutoFormat(edit, "Function", Font("Arial", 12, 1, 0xC00000), 0);
    cmd.MakeEditAutoFormat(edit, "EndFunction", Font("Arial", 12, 1, 0xC00000), 0);
    cmd.MakeEditAutoFormat(edit, "Return", Font("Arial", 12, 2, 0x008000), 0);
    cmd.MakeEditAutoFormat(edit, "print", Font("Courier New", 12, 0, kRedRef), kRuleIgnoreCase | kRuleReplaceWord);
    Focus(edit);
    Type("Function Area(w, h)\r    PRINT \"area\"\r    Return w * h\rEndFunction\r");
    cmd.SetEditHiliteRange(edit, 29, 41);
    cmd.SetWindowBackgroundColor(edit, 0xE0FFFF);  // a pale yellow ground
    EXPECT_EQ(FormatAt(edit, 0).crTextColor, 0xC00000u);
    const win::Surface shown = Shown(edit);
    EXPECT_GT(PixelsNear(shown, 0x0000C0), 20);   // the bold blue keywords
    EXPECT_GT(PixelsNear(shown, kRedPixel), 10);  // print
    EXPECT_GT(PixelsNear(shown, win::GetSysColor(win::COLOR_HIGHLIGHT) >> 16 |
                                    (win::GetSysColor(win::COLOR_HIGHLIGHT) & 0xFF00) |
                                    (win::GetSysColor(win::COLOR_HIGHLIGHT) & 0xFF) << 16),
              100);                                // the selection
    EXPECT_GT(PixelsNear(shown, 0xFFFFE0), 1000);  // the ground
    win::RECT rect{};
    win::GetWindowRect(ControlOf(edit), &rect);
    Screenshot(rect, "edit_gadget_formatted.png");
    Kill(edit);
}

}  // namespace
}  // namespace orv::gui
