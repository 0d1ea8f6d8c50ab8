// The edit gadget's text: changes typed through keys and characters and the modify callback, the
// replace flags as a table, lines and the caret, ranges that give no text, round trips of breaks,
// UTF-8 and long texts, and the password, read-only and wrapping styles.

#include <gtest/gtest.h>

#include <string>

#include "gui/gadgets/edit/edit_record.h"
#include "gui/windows/objects/window_kill.h"
#include "host/app/state/host_state.h"
#include "host/binding/live_records.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "tests/gui/gadgets/edit/edit_gadget_fixture.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class EditText : public test::EditGadgetFixture {};

constexpr int kScanA = 0x1E;
constexpr int kScanB = 0x30;
constexpr int kScanEnter = 0x1C;
constexpr int kScanBackspace = 0x0E;
constexpr int kScanLeft = 0x4B;
constexpr int kScanHome = 0x47;

TEST_F(EditText, EachTypedChangeCallsTheModifyCallbackOnceWithTheHostAndZero) {
    const std::uintptr_t edit = MakeEdit(1);
    cmd.SetEditModifyCallback(edit, ChangeCallback());
    EXPECT_EQ(cmd.GetEditModifyCallback(edit), reinterpret_cast<std::uintptr_t>(ChangeCallback()));
    // A rule that rewrites the word: its own changes call nothing.
    const std::uintptr_t font = cmd.LoadFont("Arial", 12, 0, 0x0000FF);
    ASSERT_EQ(cmd.MakeEditAutoFormat(edit, "ab", font, kRuleIgnoreCase | kRuleReplaceWord), 1);
    Focus(edit);
    Key(kScanA);
    win::InjectKeyDown(0x2A);  // shift
    Key(kScanB);
    win::InjectKeyUp(0x2A);
    win::PumpPendingMessages();
    EXPECT_EQ(All(edit), "ab");  // "aB" took the rule's letters
    Key(kScanEnter);
    Type("x");
    Key(kScanBackspace);
    ASSERT_EQ(Changes().size(), 5u);
    for (const auto& [host, zero] : Changes()) {
        EXPECT_EQ(host, edit);
        EXPECT_EQ(zero, 0);
    }
    EXPECT_EQ(All(edit), "ab\n");
    EXPECT_EQ(Edit(edit).storedLineCount, 2u);
    // The pass's own changes leave the stored count: one made while the edit is busy is not handled.
    Edit(edit).busy = true;
    cmd.AddEditText(edit, "1\n2\n");
    Edit(edit).busy = false;
    EXPECT_EQ(Changes().size(), 5u);
    EXPECT_EQ(Edit(edit).storedLineCount, 2u);
    KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit)));
    cmd.KillFont(font);
}

TEST_F(EditText, AChangeDuringAnotherCallbackSkipsTheCallbackButStillFormats) {
    const std::uintptr_t edit = MakeEdit(1);
    cmd.SetEditModifyCallback(edit, ChangeCallback());
    const std::uintptr_t font = cmd.LoadFont("Arial", 12, 0, 0x0000FF);
    cmd.MakeEditAutoFormat(edit, "red", font, 0);
    ASSERT_TRUE(host::TryEnterCallback());
    cmd.AddEditText(edit, "red ");
    host::LeaveCallback();
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(FormatAt(edit, 0).crTextColor, 0x0000FFu);
    EXPECT_EQ(Edit(edit).storedLineCount, 1u);
    cmd.AddEditText(edit, "x");
    EXPECT_EQ(Changes().size(), 1u);
    KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit)));
    cmd.KillFont(font);
}

// A kill asked for here would be refused (the host is inside its window procedure), but closing the
// host's parent takes the busy host and its edit with it.
void CloseEditParent(std::uintptr_t host, std::int32_t) {
    test::EditGadgetFixture::RecordChange(host, 0);
    win::SendMessage(WindowFromHandle(host)->parent->GetSafeHwnd(), win::WM_CLOSE, 0, 0);
}

TEST_F(EditText, ChangeHandlingStopsWhenTheCallbackDestroysTheEdit) {
    const std::uintptr_t edit = MakeEdit(1 | 0x40);
    const std::uintptr_t parent = cmd.GetWindowParent(edit);
    cmd.SetEditModifyCallback(edit, reinterpret_cast<void*>(&CloseEditParent));
    Focus(edit);
    Type("7");
    EXPECT_EQ(Changes().size(), 1u);
    EXPECT_FALSE(host::IsLiveRecord(edit, host::HandleType::Window));
    EXPECT_FALSE(host::IsLiveRecord(parent, host::HandleType::Window));
    // The same from a command's change.
    const std::uintptr_t second = MakeEdit(0);
    cmd.SetEditModifyCallback(second, reinterpret_cast<void*>(&CloseEditParent));
    cmd.AddEditTextEx(second, nullptr);
    EditRecord record{};
    record.textIn = "abc";
    record.flags = kEditRestoreSelection;
    cmd.AddEditTextEx(second, &record);
    EXPECT_EQ(Changes().size(), 2u);
    EXPECT_FALSE(host::IsLiveRecord(second, host::HandleType::Window));
}

TEST_F(EditText, ReplaceFlags) {
    struct Case {
        const char* what;
        std::int32_t flags;
        std::int32_t selStart, selEnd;  // the selection before
        std::int32_t start, end, line;  // the record
        const char* text;
        const char* result;
        std::int32_t afterStart, afterEnd;  // the selection after
        std::int32_t recordStart, recordEnd, recordLine;
    } cases[] = {
        {"none replaces the selection", 0, 1, 3, 0, 0, 0, "X", "hXlo\nworld", 2, 2, 0, 0, 0},
        {"0x10 with 0x1 inserts at the caret", 0x11, 8, 8, 0, 5, 0, "X", "helloX\nworld", 6, 6, 0, 5, 0},
        {"0x2 inserts at the start", 0x2, 8, 8, 2, 0, 0, "--", "he--llo\nworld", 4, 4, 2, 0, 0},
        {"0x4 overwrites at the caret", 0x4, 6, 6, 0, 0, 0, "WO", "hello\nWOrld", 8, 8, 0, 0, 0},
        {"0x4 at the end appends", 0x4, 11, 11, 0, 0, 0, "ABC", "hello\nworldABC", 14, 14, 0, 0, 0},
        {"0x4 near the end overwrites what exists", 0x4, 10, 10, 0, 0, 0, "DEF", "hello\nworlDEF", 13, 13, 0, 0, 0},
        {"0x8 overwrites at the start", 0x8, 0, 0, 1, 0, 0, "EE", "hEElo\nworld", 3, 3, 1, 0, 0},
        {"0x10 replaces the range", 0x10, 0, 0, 2, 8, 0, "", "herld", 2, 2, 2, 8, 0},
        {"0x20 replaces a line", 0x20, 0, 0, 0, 0, 0, "L", "L\nworld", 1, 1, 0, 5, 0},
        {"0x20 with a line past the last", 0x20, 0, 0, 0, 0, 7, "Z", "hello\nZ", 7, 7, 6, 11, 1},
        {"0x20 with line -1", 0x20, 0, 0, 0, 0, -1, "Z", "hello\nZ", 7, 7, 6, 11, 1},
        {"0x40 replaces everything", 0x40, 3, 3, 4, 4, 0, "all", "all", 3, 3, 0, 11, 0},
        {"0x100 restores the selection", 0x102, 2, 4, 0, 0, 0, "A", "Ahello\nworld", 2, 4, 0, 0, 0},
        {"0x2 then 0x1: the caret decides", 0x3, 8, 8, 0, 0, 0, "Q", "Qhello\nworld", 1, 1, 0, 0, 0},
    };
    const std::uintptr_t edit = MakeEdit(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cmd.ClearEditText(edit);
        cmd.AddEditText(edit, "hello\nworld");
        cmd.SetEditHiliteRange(edit, c.selStart, c.selEnd);
        EditRecord record{};
        record.flags = c.flags;
        record.start = c.start;
        record.end = c.end;
        record.line = c.line;
        record.textIn = c.text;
        cmd.AddEditTextEx(edit, &record);
        EXPECT_EQ(All(edit), c.result);
        EXPECT_EQ(Selection(edit), std::make_pair(c.afterStart, c.afterEnd));
        EXPECT_EQ(record.start, c.recordStart);
        EXPECT_EQ(record.end, c.recordEnd);
        EXPECT_EQ(record.line, c.recordLine);
    }
    KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit)));
}

TEST_F(EditText, LinesRangesAndTheCaret) {
    const std::uintptr_t edit = MakeEdit(1);
    cmd.AddEditText(edit, "abcdef\nxy\n\nlonger line");
    EXPECT_EQ(cmd.GetEditLineCount(edit), 4);
    EXPECT_EQ(cmd.GetEditCharCount(edit), 22);
    // A line past the last, or -1, is the last line; the Ex form writes it back.
    EXPECT_EQ(cmd.GetEditCharRangeOfLineStart(edit, -1), 11);
    EXPECT_EQ(cmd.GetEditCharRangeOfLineEnd(edit, 40), 22);
    EditRecord record{};
    record.line = -1;
    cmd.GetEditCharRangeOfLineEx(edit, &record);
    EXPECT_EQ(record.line, 3);
    EXPECT_EQ(record.start, 11);
    EXPECT_EQ(record.end, 22);
    EXPECT_EQ(cmd.GetEditLineNumberOfChar(edit, 8), 1);
    EXPECT_EQ(cmd.GetEditLineNumberOfChar(edit, 6), 0);  // a break belongs to the line it ends
    EXPECT_EQ(cmd.GetEditColumnNumberOfChar(edit, 15), 4);
    EXPECT_EQ(cmd.GetEditColumnCountOfLine(edit, 0), 6);
    EXPECT_EQ(cmd.GetEditColumnCountOfLine(edit, 2), 0);
    EXPECT_EQ(cmd.GetEditColumnCountOfLine(edit, 9), 0);
    // The caret keeps its column on a line long enough, else goes to the line's end.
    cmd.SetEditCursorCharNumber(edit, 4);
    cmd.SetEditCursorLineNumber(edit, 3);
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), 15);
    EXPECT_EQ(cmd.GetEditCursorLineNumber(edit), 3);
    EXPECT_EQ(cmd.GetEditCursorColumnNumber(edit), 4);
    cmd.SetEditCursorLineNumber(edit, 1);
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), 9);
    cmd.SetEditCursorLineNumber(edit, 9);  // no such line: the caret stays
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), 9);
    cmd.SetEditCursorLineNumber(edit, -5);
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), 9);
    cmd.SetEditCursorColumnNumber(edit, 1);
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), 8);
    cmd.SetEditCursorColumnNumber(edit, 50);
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), 9);
    // Removing a line keeps its break; past the last it empties the last line.
    cmd.RemoveEditTextLine(edit, 1);
    EXPECT_EQ(All(edit), "abcdef\n\n\nlonger line");
    cmd.RemoveEditTextLine(edit, 30);
    EXPECT_EQ(All(edit), "abcdef\n\n\n");
    EXPECT_EQ(cmd.GetEditLineCount(edit), 4);
    cmd.RemoveEditTextChar(edit, 0);
    cmd.RemoveEditTextRange(edit, 3, 1);
    EXPECT_EQ(All(edit), "bef\n\n\n");
    KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit)));
}

TEST_F(EditText, EmptyRangesAndLinesGiveNoText) {
    const std::uintptr_t edit = MakeEdit(1);
    cmd.AddEditText(edit, "ab\n\ncd");
    auto text = [&](auto read) {
        char* out = reinterpret_cast<char*>(1);
        read(&out);
        return out == nullptr || out == reinterpret_cast<char*>(1) ? std::string("<none>") : Text(out);
    };
    EXPECT_EQ(text([&](char** o) { cmd.GetEditRangeText(o, edit, 1, 1); }), "<none>");
    EXPECT_EQ(text([&](char** o) { cmd.GetEditLineText(o, edit, 1); }), "<none>");
    EXPECT_EQ(text([&](char** o) { cmd.GetEditLineText(o, edit, 7); }), "<none>");
    EXPECT_EQ(text([&](char** o) { cmd.GetEditCharText(o, edit, 6); }), "<none>");
    EXPECT_EQ(text([&](char** o) { cmd.GetEditRangeText(o, edit, 5, 1); }), "b\n\nc");
    EXPECT_EQ(text([&](char** o) { cmd.GetEditRangeText(o, edit, -4, 400); }), "ab\n\ncd");
    EXPECT_EQ(text([&](char** o) { cmd.GetEditLineText(o, edit, 2); }), "cd");
    EXPECT_EQ(text([&](char** o) { cmd.GetEditCharText(o, edit, 2); }), "\n");
    // The Ex forms: text out 0 when there is none; RemoveEditTextEx leaves text in at 0.
    EditRecord record{};
    record.textOut = reinterpret_cast<char*>(1);
    record.line = 1;
    cmd.GetEditLineTextEx(edit, &record);
    EXPECT_EQ(record.textOut, nullptr);
    record.start = 3;
    cmd.GetEditCharTextEx(edit, &record);
    EXPECT_EQ(record.end, 4);
    EXPECT_EQ(Text(record.textOut), "\n");
    record.textIn = "kept?";
    record.flags = 0x10;
    record.start = 0;
    record.end = 3;
    cmd.RemoveEditTextEx(edit, &record);
    EXPECT_EQ(record.textIn, nullptr);
    EXPECT_EQ(All(edit), "\ncd");
    KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit)));
}

TEST_F(EditText, RoundTripsOfBreaksUtf8AndLongTexts) {
    const std::uintptr_t edit = MakeEdit(1);
    cmd.AddEditText(edit, "a\r\nb\rc\n");
    EXPECT_EQ(All(edit), "a\nb\nc\n");
    EXPECT_EQ(cmd.GetEditCharCount(edit), 6);
    EXPECT_EQ(cmd.GetEditLineCount(edit), 4);
    // UTF-8: positions are bytes; the keys step over whole characters.
    cmd.ClearEditText(edit);
    const std::string utf8 = "h\xC3\xA9llo \xE2\x86\x92 \xC3\xBC";  // "héllo → ü"
    cmd.AddEditText(edit, utf8.c_str());
    EXPECT_EQ(All(edit), utf8);
    EXPECT_EQ(cmd.GetEditCharCount(edit), static_cast<std::int32_t>(utf8.size()));
    Focus(edit);
    Key(kScanLeft, true);
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), static_cast<std::int32_t>(utf8.size()) - 2);
    Key(kScanLeft, true);
    Key(kScanLeft, true);
    EXPECT_EQ(cmd.GetEditCursorCharNumber(edit), static_cast<std::int32_t>(utf8.size()) - 6);
    Key(kScanBackspace);
    EXPECT_EQ(All(edit), "h\xC3\xA9llo\xE2\x86\x92 \xC3\xBC");
    Key(kScanHome, true);
    Type("\xC3");  // a character typed as a code point is kept as UTF-8
    win::InjectCharacter(0x20AC);
    win::PumpPendingMessages();
    EXPECT_EQ(All(edit).substr(0, 5), "\xC3\x83\xE2\x82\xAC");
    // 100,000 bytes: cut at the default limit, whole with a limit set.
    std::string big;
    for (int i = 0; big.size() < 100000; ++i) big += "line " + std::to_string(i) + "\n";
    big.resize(100000);
    cmd.ClearEditText(edit);
    cmd.AddEditText(edit, big.c_str());
    EXPECT_EQ(cmd.GetEditCharCount(edit), win::kRichEditDefaultLimit);
    cmd.ClearEditText(edit);
    cmd.SetEditTextLimit(edit, 200000);
    cmd.AddEditText(edit, big.c_str());
    EXPECT_EQ(cmd.GetEditCharCount(edit), 100000);
    EXPECT_EQ(All(edit), big);
    char* tail = nullptr;
    cmd.GetEditLineText(&tail, edit, cmd.GetEditLineCount(edit) - 1);
    EXPECT_EQ(Text(tail), big.substr(big.rfind('\n') + 1));
    KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit)));
}

TEST_F(EditText, PasswordReadOnlyAndWrappingStyles) {
    // A password edit shows one '*' per character: two texts of the same length look the same.
    const std::uintptr_t a = MakeEdit(0x4, 200, 30);
    const std::uintptr_t b = MakeEdit(0x4, 200, 30);
    cmd.AddEditText(a, "iii");
    cmd.AddEditText(b, "WWW");
    const win::Surface shownA = Shown(a);
    EXPECT_EQ(shownA.pixels, Shown(b).pixels);
    EXPECT_LT(PixelsNear(shownA, 0xFFFFFF), static_cast<int>(shownA.pixels.size()) - 10);  // something shows
    EXPECT_EQ(All(b), "WWW");
    const auto style = static_cast<win::DWORD>(win::GetWindowLongPtr(ControlOf(a), win::GWL_STYLE));
    EXPECT_EQ(style & (win::ES_PASSWORD | win::ES_AUTOHSCROLL | win::WS_HSCROLL | win::ES_MULTILINE),
              win::ES_PASSWORD | win::ES_AUTOHSCROLL | win::WS_HSCROLL);
    // A read-only edit refuses typing; the program still changes it.
    const std::uintptr_t readOnly = MakeEdit(0x1 | 0x8);
    cmd.SetEditModifyCallback(readOnly, ChangeCallback());
    cmd.AddEditText(readOnly, "fixed");
    Focus(readOnly);
    Type("typed");
    Key(kScanBackspace);
    EXPECT_EQ(All(readOnly), "fixed");
    EXPECT_EQ(Changes().size(), 1u);
    // A disabled edit takes no typing either.
    const std::uintptr_t off = MakeEdit(0x1);
    cmd.SetEditActive(off, 0);
    EXPECT_EQ(cmd.GetEditActive(off), 0);
    Focus(off);
    Type("x");
    EXPECT_EQ(All(off), "");
    // Wrapping: a long paragraph counts as several lines; without wrap it is one.
    const char* paragraph = "one two three four five six seven eight nine ten eleven twelve";
    const std::uintptr_t wrapping = MakeEdit(0x1 | 0x2, 120, 200);
    const std::uintptr_t straight = MakeEdit(0x1, 120, 200);
    cmd.AddEditText(wrapping, paragraph);
    cmd.AddEditText(straight, paragraph);
    const std::int32_t lines = cmd.GetEditLineCount(wrapping);
    EXPECT_GE(lines, 4);
    EXPECT_EQ(cmd.GetEditLineCount(straight), 1);
    EXPECT_EQ(cmd.GetEditLineNumberOfChar(wrapping, 62), lines - 1);
    // Each wrapped line starts after a space, and the lines' texts rebuild the paragraph.
    std::string rebuilt;
    for (std::int32_t line = 0; line < lines; ++line) {
        char* text = nullptr;
        cmd.GetEditLineText(&text, wrapping, line);
        const std::string piece = Text(text);
        if (line > 0) {
            EXPECT_EQ(rebuilt.back(), ' ');
        }
        rebuilt += piece;
    }
    EXPECT_EQ(rebuilt, paragraph);
    for (std::uintptr_t e : {a, b, readOnly, off, wrapping, straight})
        KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(e)));
}

TEST_F(EditText, ScrollingToALine) {
    const std::uintptr_t edit = MakeEdit(1, 200, 60);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "row " + std::to_string(i) + "\n";
    cmd.AddEditText(edit, text.c_str());
    cmd.SetEditCursorCharNumber(edit, 0);
    auto first = [&] { return static_cast<int>(Edit(edit).GetFirstVisibleLine()); };
    EXPECT_EQ(first(), 0);
    cmd.AutoScrollEditToLine(edit, 12);
    EXPECT_EQ(first(), 12);
    cmd.AutoScrollEditLines(edit, -5);
    EXPECT_EQ(first(), 7);
    cmd.AutoScrollEditLines(edit, -50);
    EXPECT_EQ(first(), 0);
    cmd.LockEdit(edit);
    cmd.UnlockEdit(edit);
    EXPECT_EQ(first(), 0);
    KillQuonWindow(WindowFromHandle(cmd.GetWindowParent(edit)));
}

}  // namespace
}  // namespace orv::gui
