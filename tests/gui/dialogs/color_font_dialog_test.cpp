// The colour and font dialogs through their commands, driven by scripts: what OK and Cancel write,
// the colour dialog's two result forms, the font dialog's answer and its reset.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/controls/combo_box.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialogs/color_dialog.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/dialogs/font_dialog.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "tests/gui/dialogs/dialog_fixture.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class ColorDialog : public test::DialogFixture {};
class FontDialog : public test::DialogFixture {
 protected:
    // Chooses the family and the style by clicks on their list entries.
    static void ChooseFont(win::HWND dialog, const std::string& family, const std::string& style) {
        // The family comes first, so the style is looked up in the list as it stands with that
        // family selected.
        Choose(dialog, win::kFontFamily, family);
        Choose(dialog, win::kFontStyle, style);
    }
    // Finds the entry whose text equals `text` exactly, scrolls it into view and clicks its row,
    // so the choice passes through the list's own mouse handling. The check at the end confirms
    // that the click landed on that entry.
    static void Choose(win::HWND dialog, int id, const std::string& text) {
        win::HWND list = win::GetDlgItem(dialog, id);
        win::LRESULT index = -1;
        const win::LRESULT count = win::SendMessage(list, win::LB_GETCOUNT, 0, 0);
        for (win::LRESULT i = 0; i < count && index < 0; ++i) {
            char entry[256] = {};
            // The buffer holds 255 characters and the terminator, and LB_GETTEXT takes no buffer
            // size, so longer entries are passed over before they are copied.
            if (win::SendMessage(list, win::LB_GETTEXTLEN, static_cast<win::WPARAM>(i), 0) >= 255) continue;
            win::SendMessage(list, win::LB_GETTEXT, static_cast<win::WPARAM>(i), reinterpret_cast<win::LPARAM>(entry));
            if (text == entry) index = i;
        }
        // A failed assertion returns from this helper alone; the script that called it carries on
        // with its next step.
        ASSERT_GE(index, 0) << text;
        win::SendMessage(list, win::LB_SETTOPINDEX, static_cast<win::WPARAM>(index), 0);
        win::PumpPendingMessages();
        // The list may refuse to scroll a late entry right to the top, so the real top index is
        // read back. With entry 18 wanted and the top stopping at 12, the click goes to row 6.
        const auto row = static_cast<int>(index - win::SendMessage(list, win::LB_GETTOPINDEX, 0, 0));
        // Aims at the middle of the row: one pixel from the top edge, the full rows above it, then
        // half a row.
        ClickControl(dialog, id, 20, 1 + row * win::kListItemHeight + win::kListItemHeight / 2);
        EXPECT_EQ(win::SendMessage(list, win::LB_GETCURSEL, 0, 0), index);
    }
};

TEST_F(ColorDialog, OkWritesTheChosenColourAndReturnsOneCancelWritesNothing) {
    // Colours hold red in the lowest byte: 0x123456 is red 0x56 = 86, green 0x34 = 52 and blue
    // 0x12 = 18, the numbers the script expects in the fields.
    std::uint32_t colour = 0x123456;
    Script([](win::HWND dialog) {
        // The initial colour shows in the fields of the open custom part.
        EXPECT_EQ(FieldText(dialog, win::kColorRed), "86");
        EXPECT_EQ(FieldText(dialog, win::kColorGreen), "52");
        EXPECT_EQ(FieldText(dialog, win::kColorBlue), "18");
        const win::RECT cell = win::ColorDialogBasicCell(8);  // pure red
        ClickAt(dialog, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        // Typed after the click on the basic colour, so it changes the blue of that red and leaves
        // the other two parts alone.
        TypeInto(dialog, win::kColorBlue, "200");
        Shot(dialog, "dialog_colour.png");
        PressOk(dialog);
    });
    EXPECT_EQ(cmd.MakeDialogColor(&colour, 0x123456, 0), 1);
    // Blue 200 is 0xC8 in the high byte, green stays 0 and the red cell gives 0xFF in the low
    // byte.
    EXPECT_EQ(colour, 0xC800FFu);
    EXPECT_EQ(cmd.DialogColorSuccess(), 1);

    // Cancel pressed, and no script at all (the headless box ends as Cancel): nothing written.
    Script([](win::HWND dialog) {
        TypeInto(dialog, win::kColorGreen, "99");
        PressCancel(dialog);
    });
    // The first pass uses up the queued Cancel script; the second finds the queue empty. The 7
    // differs from both the initial colour and 0, so a write of either would show.
    for (int i = 0; i < 2; ++i) {
        colour = 7;
        EXPECT_EQ(cmd.MakeDialogColor(&colour, 0x00FF00, 0), 0);
        EXPECT_EQ(colour, 7u);
        EXPECT_EQ(cmd.DialogColorSuccess(), 0);
    }
    // A null address: OK still answers 1 and writes nowhere.
    Script([](win::HWND dialog) { PressOk(dialog); });
    EXPECT_EQ(cmd.MakeDialogColor(nullptr, 0x0000FF, 0), 1);
}

TEST_F(ColorDialog, SecondFormGivesZeroForBlackAndForCancelToldApartBySuccess) {
    Script([](win::HWND dialog) { PressOk(dialog); });
    // Black is the value 0, the same number Cancel gives, so the result alone cannot separate the
    // two and DialogColorSuccess has to be read after each call.
    EXPECT_EQ(cmd.MakeDialogColor2(0, 0), 0);
    EXPECT_EQ(cmd.DialogColorSuccess(), 1);
    EXPECT_EQ(cmd.MakeDialogColor2(0x808080, 0), 0);  // no script: Cancel
    EXPECT_EQ(cmd.DialogColorSuccess(), 0);
    Script([](win::HWND dialog) { PressOk(dialog); });
    EXPECT_EQ(cmd.MakeDialogColor2(0x808080, 0), 0x808080);
}

TEST_F(ColorDialog, AddToCustomColoursKeepsTheColourForTheNextDialog) {
    Script([](win::HWND dialog) {
        TypeInto(dialog, win::kColorRed, "10");
        TypeInto(dialog, win::kColorGreen, "20");
        TypeInto(dialog, win::kColorBlue, "30");
        // The slot is filled by this button, before the dialog is cancelled, so the custom colour
        // has to outlive a dialog whose own result is dropped.
        ClickControl(dialog, win::kColorAddCustom);
        PressCancel(dialog);
    });
    EXPECT_EQ(cmd.MakeDialogColor2(0xFFFFFF, 0), 0);
    Script([](win::HWND dialog) {
        // The first custom colour slot holds it now.
        const win::RECT cell = win::ColorDialogCustomCell(0);
        ClickAt(dialog, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        PressOk(dialog);
    });
    // Red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E, giving 0x1E140A. This dialog started
    // from white, so the value must come from the clicked slot.
    EXPECT_EQ(cmd.MakeDialogColor2(0xFFFFFF, 0), 0x1E140A);
}

TEST_F(FontDialog, OkFillsTheAnswerAndCancelLeavesEveryResultReset) {
    Script([](win::HWND dialog) {
        ChooseFont(dialog, "Liberation Serif", "Bold Italic");
        TypeInto(dialog, win::kFontSize, "10.5");
        ClickControl(dialog, win::kFontUnderline);
        ClickControl(dialog, win::kFontStrikeOut);
        Shot(dialog, "dialog_font.png");
        PressOk(dialog);
    });
    cmd.MakeDialogFontBox(0);
    // The box returns nothing itself; the getters from here on read what it stored, so they must
    // follow the MakeDialogFontBox call they are about.
    EXPECT_EQ(cmd.GetDialogFontOk(), 1);
    char* face = nullptr;
    cmd.GetDialogFontFace(&face);
    EXPECT_EQ(Text(face), "Liberation Serif");
    char* style = nullptr;
    cmd.GetDialogFontStyle(&style);
    EXPECT_EQ(Text(style), "Bold Italic");
    // The size is reported in whole points with the fraction dropped: 105 / 10 gives 10.
    EXPECT_EQ(cmd.GetDialogFontSize(), 10);  // 105 tenths
    EXPECT_EQ(cmd.GetDialogFontWeight(), 700);
    EXPECT_EQ(cmd.GetDialogFontIsBold(), 1);
    EXPECT_EQ(cmd.GetDialogFontIsItalic(), 1);
    EXPECT_EQ(cmd.GetDialogFontIsUnderline(), 1);
    EXPECT_EQ(cmd.GetDialogFontIsStrike(), 1);
    EXPECT_EQ(cmd.GetDialogFontColor(), 0);

    Script([](win::HWND dialog) {
        // A different font is picked before Cancel, so the checks below would catch both this
        // abandoned choice and the answer left from the first box.
        ChooseFont(dialog, "DejaVu Sans", "Bold");
        PressCancel(dialog);
    });
    cmd.MakeDialogFontBox(0);
    EXPECT_EQ(cmd.GetDialogFontOk(), 0);
    // Cleared first, so the pointer from the earlier call cannot pass for a new answer.
    face = nullptr;
    cmd.GetDialogFontFace(&face);
    EXPECT_EQ(Text(face), "");
    style = nullptr;
    cmd.GetDialogFontStyle(&style);
    EXPECT_EQ(Text(style), "");
    EXPECT_EQ(cmd.GetDialogFontSize(), 0);
    EXPECT_EQ(cmd.GetDialogFontWeight(), 0);
    EXPECT_EQ(cmd.GetDialogFontIsBold() + cmd.GetDialogFontIsItalic() + cmd.GetDialogFontIsUnderline() +
                  cmd.GetDialogFontIsStrike() + cmd.GetDialogFontColor(),
              0);
}

TEST_F(FontDialog, TheChosenColourAndAPlainStyleReportNotBold) {
    Script([](win::HWND dialog) {
        ChooseFont(dialog, "DejaVu Sans", "Book");
        TypeInto(dialog, win::kFontSize, "12");
        win::HWND colour = win::GetDlgItem(dialog, win::kFontColour);
        // In Win32, CB_SETCURSEL sends the parent no selection-change notice, so the test counts
        // on the selection as it stands when OK is pressed.
        win::SendMessage(colour, win::CB_SETCURSEL, 9, 0);  // red
        PressOk(dialog);
    });
    cmd.MakeDialogFontBox(0);
    EXPECT_EQ(cmd.GetDialogFontOk(), 1);
    EXPECT_EQ(cmd.GetDialogFontSize(), 12);
    EXPECT_EQ(cmd.GetDialogFontWeight(), 400);
    EXPECT_EQ(cmd.GetDialogFontIsBold(), 0);
    // The expected value comes from the dialog's own colour lookup at the same index, 9, so the
    // test holds no second copy of that colour.
    EXPECT_EQ(cmd.GetDialogFontColor(), static_cast<std::int32_t>(win::FontDialogColour(9)));
}

// A face of weight 600: a copy of Liberation Sans renamed "Orrivane Demi 6", style "DemiBld", with
// the weight class of its OS/2 table set to 600, added to fontconfig's fonts for this process.
bool AddWeight600Face(const std::filesystem::path& copy) {
    // A missing font file leaves the stream failed and `bytes` empty, which the size check turns
    // into false; 12 bytes is the length of the header before the table directory.
    std::ifstream in("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12) return false;
    // Each new name is as long as the old one (15 characters for the family, 7 for the style), so
    // no table offset or stored string length in the font changes. Keep that when choosing other
    // names. The search resumes behind the inserted text.
    const auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    };
    // Font name records may be stored as big-endian UTF-16, where each of these ASCII letters is a
    // zero byte and then the letter. The plain search cannot match that form, so both are
    // replaced.
    const auto wide = [](const std::string& text) {
        std::string out;
        for (char c : text) out += std::string{'\0', c};
        return out;
    };
    replaceAll("Liberation Sans", "Orrivane Demi 6");
    replaceAll(wide("Liberation Sans"), wide("Orrivane Demi 6"));
    replaceAll(wide("Regular"), wide("DemiBld"));
    replaceAll("Regular", "DemiBld");
    // Font files are big-endian. The casts to unsigned char keep bytes from 0x80 up from being
    // sign-extended into the result.
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) << 8 |
                                     static_cast<unsigned char>(bytes[at + 1]));
    };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    bool weighted = false;
    // The table count is at offset 4 and the 16-byte directory records start at 12, so record 2
    // begins at 44. A record holds tag, checksum, offset and length, which puts the table's offset
    // 8 bytes in.
    for (unsigned i = 0, tables = u16(4); i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (bytes.compare(entry, 4, "OS/2") != 0) continue;
        // The weight class is the third 16-bit field of the OS/2 table, 4 bytes in. 600 is 0x0258,
        // written as 0x02 and then 0x58.
        const std::size_t weight = u32(entry + 8) + 4;
        bytes[weight] = static_cast<char>(600 >> 8);
        bytes[weight + 1] = static_cast<char>(600 & 0xFF);
        weighted = true;
    }
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before fontconfig reads it.
    std::ofstream(copy, std::ios::binary) << bytes;
    // RTLD_NODELETE: the library stays loaded after dlclose. When the engine has not opened it yet,
    // unloading it would drop its configuration with the added face, and the engine's own dlopen
    // would then start a fresh one without it.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NODELETE);
    if (!weighted || library == nullptr) return false;
    using AddFile = int (*)(void*, const unsigned char*);
    auto add = reinterpret_cast<AddFile>(::dlsym(library, "FcConfigAppFontAddFile"));
    // A null configuration means fontconfig's current one, and a nonzero return means the file was
    // added.
    const bool added = add != nullptr && add(nullptr, reinterpret_cast<const unsigned char*>(copy.c_str())) != 0;
    ::dlclose(library);
    return added;
}

TEST_F(FontDialog, WeightSixHundredReportsBoldFalseAndItsWeight) {
    const test::ScratchFolder scratch;  // goes with the face's file when the test ends
    const std::filesystem::path copy = scratch.path() / "demi.ttf";
    // The face has to be registered before the font box opens, and a machine without the font or
    // the library skips the test instead of failing it.
    if (!AddWeight600Face(copy)) GTEST_SKIP() << "Liberation Sans or fontconfig is missing";
    Script([](win::HWND dialog) {
        ChooseFont(dialog, "Orrivane Demi 6", "DemiBld");
        TypeInto(dialog, win::kFontSize, "9");
        PressOk(dialog);
    });
    cmd.MakeDialogFontBox(0);
    EXPECT_EQ(cmd.GetDialogFontOk(), 1);
    EXPECT_EQ(cmd.GetDialogFontWeight(), 600);
    // Together with the tests above, this places the bold limit above 600: 400 and 600 report 0,
    // while 700 reports 1.
    EXPECT_EQ(cmd.GetDialogFontIsBold(), 0);
    EXPECT_EQ(cmd.GetDialogFontSize(), 9);
}

}  // namespace
}  // namespace orv::gui
