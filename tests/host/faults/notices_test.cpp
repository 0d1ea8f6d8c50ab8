/*
 * Checks message boxes from the arguments a program passes to the line printed on standard error
 * and the answer code it gets back. Most tests queue a button press, show a box while standard
 * error is captured, and compare the line and the answer. Some call ShowMessageBox directly, while
 * others go through a command table bound as a program's would be. The queued answers are shared
 * state, so the fixture clears them around each of its tests. The DebugError tests run in child
 * processes because that command can end the process.
 */
#include "host/faults/notices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "gen/command_tables.h"
#include "host/app/state/host_state.h"
#include "host/binding/command_binder.h"
#include "platform/win/messages/message_box.h"

namespace orv {

using namespace orv::host;
namespace {

// A box as it was shown: its one line on standard error and the answer the caller got.
struct Shown {
    // Includes the closing newline, so it compares equal to what BoxLine builds.
    std::string line;
    std::int32_t answer;
};

// Runs the call between the start and end of the capture. GoogleTest allows one capture of
// standard error at a time, so show must not start another.
Shown Capture(const std::function<std::int32_t()>& show) {
    ::testing::internal::CaptureStderr();
    std::int32_t answer = show();
    return {::testing::internal::GetCapturedStderr(), answer};
}

// Builds the expected line exactly as printed, with quotes around caption and text but none around
// icon and buttons. The text is inserted as given, so a text with a newline would need its escaped
// form.
std::string BoxLine(const std::string& caption, const std::string& icon, const std::string& buttons,
                    const std::string& text) {
    return "[MessageBox] caption=\"" + caption + "\" icon=" + icon + " buttons=" + buttons + " text=\"" + text + "\"\n";
}

// A program's command table bound in place by a binder of the runtime's own tables, called as a
// compiled program calls it.
struct BoundProgram {
    // The flags and the command count go into words 0 and 1 before the binder runs, because it
    // reads the table it fills in. The remaining words start at 0.
    explicit BoundProgram(EntryWord flags) : binder(gen::CommandTables()), table(kCommandTableWords, 0) {
        table[0] = flags;
        table[1] = kCommandCount;
        binder.BindCommandTable(table.data(), true);
    }
    // The cells point into this object's table, so they may be used only while the object lives
    // and the table is not resized.
    client::CommandCells Cells() const { return {&table[host::kFirstCommandSlot], &table[2]}; }

    host::CommandBinder binder;
    std::vector<host::EntryWord> table;
};

// Clears the queued answers before and after each test, so that a press left over from one test
// cannot answer a box in the next.
class Notices : public ::testing::Test {
 protected:
    void SetUp() override { platform::win::ClearMessageBoxAnswers(); }
    void TearDown() override { platform::win::ClearMessageBoxAnswers(); }
};

// The low 16 bits must equal one of the known values as a whole; they are not tested bit by bit.
// 0x10020 keeps 0x20, which is 32 and gives Yes|No|Cancel, while 0x120 stays 0x120, matches
// nothing and falls back to OK.
TEST_F(Notices, TypeChoosesTheButtonsByItsLow16Bits) {
    struct Case {
        std::int32_t type;
        const char* buttons;
    };
    const Case cases[] = {
        {2, "OK|Cancel"},
        {4, "Abort|Retry|Ignore"},
        {8, "Retry|Cancel"},
        {16, "Yes|No"},
        {32, "Yes|No|Cancel"},
        {1, "OK"},
        {0, "OK"},
        {3, "OK"},                   // not a set of flags: 1 | 2 is no button set
        {48, "OK"},                  // nor is 16 | 32
        {0x120, "OK"},               // bits 8 to 15 take part in the comparison
        {0x10020, "Yes|No|Cancel"},  // bits above 15 do not
        {static_cast<std::int32_t>(0xFFFF0002u), "OK|Cancel"},
        {0x10000, "OK"},
        {-1, "OK"},
    };
    for (const Case& c : cases) {
        Shown shown = Capture([&] { return host::ShowMessageBox("Proceed?", c.type, 0, 0, "Setup"); });
        EXPECT_EQ(shown.line, BoxLine("Setup", "none", c.buttons, "Proceed?")) << "type " << c.type;
    }
}

// Follows the same rule as the buttons, but an unmatched value gives no icon. 0x10008 keeps 8 and
// shows the error icon, while 3 is not read as 1 and 2 together.
TEST_F(Notices, KindChoosesTheIconByItsLow16Bits) {
    struct Case {
        std::int32_t kind;
        const char* icon;
    };
    const Case cases[] = {
        {1, "warning"},
        {2, "information"},
        {4, "question"},
        {8, "error"},
        {3, "none"},
        {0, "none"},
        {16, "none"},
        {-1, "none"},
        {0x108, "none"},     // bits 8 to 15 take part in the
                             // comparison
        {0x10008, "error"},  // bits above 15 do not
    };
    for (const Case& c : cases) {
        Shown shown = Capture([&] { return host::ShowMessageBox("Low on space", 1, c.kind, 0, "Disk"); });
        EXPECT_EQ(shown.line, BoxLine("Disk", c.icon, "OK", "Low on space")) << "kind " << c.kind;
    }
}

TEST_F(Notices, EveryBoxIsTaskModalInTheForegroundTopmostAndWithoutOwner) {
    // Placement is checked on the flags handed to the system, since the printed line does not show
    // it.
    const unsigned placement =
        platform::win::MB_TASKMODAL | platform::win::MB_SETFOREGROUND | platform::win::MB_TOPMOST;
    struct Case {
        std::int32_t type, kind;
    };
    // The last case passes -1 for both, which matches no button set and no icon, to show that the
    // fallback keeps the placement flags as well.
    for (const Case& c : {Case{1, 0}, Case{32, 4}, Case{8, 8}, Case{-1, -1}}) {
        Capture([&] { return host::ShowMessageBox("x", c.type, c.kind, 0, "y"); });
        platform::win::ShownMessageBox box = platform::win::LastMessageBox();
        // Masking leaves the button and icon bits out of the comparison, so one check fits every
        // case.
        EXPECT_EQ(box.type & placement, placement) << "type " << c.type << " kind " << c.kind;
        EXPECT_EQ(box.owner, nullptr);
    }
}

// The system's button numbers and the language's answer codes are different sets. In Win32, IDYES
// is 6, yet 6 here means Retry and Yes is 7, so a value passed through untranslated would name the
// wrong button. Answers without a code of their own become 0.
TEST_F(Notices, TheButtonPressedBecomesTheLanguagesAnswerCode) {
    struct Case {
        std::int32_t type;
        // Queued as it stands, even when the box has no such button, as with Close or Help in a
        // box that has only OK.
        int pressed;  // the system's answer
        std::int32_t answer;
        const char* what;
    };
    const Case cases[] = {
        {1, platform::win::IDOK, 5, "OK"},
        {2, platform::win::IDOK, 5, "OK"},
        {2, platform::win::IDCANCEL, 2, "Cancel"},
        {4, platform::win::IDABORT, 1, "Abort"},
        {4, platform::win::IDRETRY, 6, "Retry"},
        {4, platform::win::IDIGNORE, 3, "Ignore"},
        {8, platform::win::IDRETRY, 6, "Retry"},
        {8, platform::win::IDCANCEL, 2, "Cancel"},
        {16, platform::win::IDYES, 7, "Yes"},
        {16, platform::win::IDNO, 4, "No"},
        {32, platform::win::IDYES, 7, "Yes"},
        {32, platform::win::IDNO, 4, "No"},
        {32, platform::win::IDCANCEL, 2, "the close button"},
        {1, 0, 0, "no box (the system failed)"},
        {1, platform::win::IDCLOSE, 0, "Close"},
        {1, platform::win::IDHELP, 0, "Help"},
        {2, platform::win::IDTRYAGAIN, 0, "Try Again"},
        {2, platform::win::IDCONTINUE, 0, "Continue"},
        {1, -1, 0, "an unknown answer"},
    };
    for (const Case& c : cases) {
        // Has to be queued before the box is shown, because the call takes its answer while it
        // runs.
        platform::win::QueueMessageBoxAnswer(c.pressed);
        Shown shown = Capture([&] { return host::ShowMessageBox("Question", c.type, 4, 0, "Q"); });
        EXPECT_EQ(shown.answer, c.answer) << c.what << " pressed in a box of type " << c.type;
    }
}

// Null and empty captions both become "Notice". A single space counts as a caption and is kept, so
// the text is not trimmed first.
TEST_F(Notices, AnEmptyCaptionShowsAsNotice) {
    struct Case {
        const char* caption;
        const char* shown;
    };
    for (const Case& c : {Case{"", "Notice"}, Case{nullptr, "Notice"}, Case{" ", " "}, Case{"Editor", "Editor"}}) {
        Shown shown = Capture([&] { return host::ShowMessageBox("Hello", 1, 2, 0, c.caption); });
        EXPECT_EQ(shown.line, BoxLine(c.shown, "information", "OK", "Hello"))
            << "caption " << (c.caption ? c.caption : "(null)");
    }
}

// Follows one call through the bound table: 32 selects Yes|No|Cancel, 4 the question icon, the
// empty caption becomes "Notice", and the pressed No comes back as 4.
TEST_F(Notices, NoticeWithYesNoCancelQuestionAndNoCaptionAnswersNoWith4) {
    BoundProgram program(host::kBindValidating);
    platform::win::QueueMessageBoxAnswer(platform::win::IDNO);
    Shown shown = Capture([&] { return program.Cells().Notice("Save changes?", 32, 4, 0, ""); });
    EXPECT_EQ(shown.line, BoxLine("Notice", "question", "Yes|No|Cancel", "Save changes?"));
    EXPECT_EQ(shown.answer, 4);
}

// The three notice commands take the same arguments in three orders: called as a program calls
// them, with every kind of entry a program can be bound to, each reaches the same box.
TEST_F(Notices, TheThreeArgumentOrdersShowTheSameBox) {
    const std::string expected = BoxLine("Editor", "question", "Yes|No|Cancel", "Save changes?");
    // Each round binds a new table, since the flags in word 0 take effect when the table is bound.
    for (host::EntryWord flags : {host::EntryWord{1}, host::kBindValidating, host::kBindThreadSafe}) {
        BoundProgram program(flags);
        client::CommandCells cells = program.Cells();
        struct Call {
            const char* command;
            std::function<std::int32_t()> call;
        };
        // The zero is the window handle: it comes fourth in Notice, second in Notice2 and third in
        // Notice3, which also puts the caption first. Type 32 and kind 4 differ, so swapping them
        // would change both the buttons and the icon.
        const Call calls[] = {
            {"Notice", [&] { return cells.Notice("Save changes?", 32, 4, 0, "Editor"); }},
            {"Notice2", [&] { return cells.Notice2("Save changes?", 0, 32, 4, "Editor"); }},
            {"Notice3", [&] { return cells.Notice3("Editor", "Save changes?", 0, 32, 4); }},
        };
        for (const Call& c : calls) {
            // Queued again for each call, so that all three commands get the same press.
            platform::win::QueueMessageBoxAnswer(platform::win::IDNO);
            Shown shown = Capture(c.call);
            EXPECT_EQ(shown.line, expected) << c.command << " bound with flags " << flags;
            EXPECT_EQ(shown.answer, 4) << c.command << " bound with flags " << flags;
        }
    }
}

TEST(DebugError, ShowsTheErrorBoxAndNoLaterStatementRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 can come only from DebugError, because a return would reach exit(3) and print
    // another line. The pattern is anchored at both ends, so extra output fails the test too. The
    // newline in the text is expected as a backslash and an n, which keeps the box on one line.
    EXPECT_EXIT(
        {
            BoundProgram program(host::kBindValidating);
            program.Cells().DebugError("Level file missing.\nCheck the data folder.");
            std::fprintf(stderr, "the statement after DebugError ran\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0),
        "^\\[MessageBox\\] caption=\"Debug Error\" icon=error buttons=OK text=\"Level file missing\\.\\\\nCheck the "
        "data folder\\.\"\n$");
}

// Inside a user callback the program cannot be ended: the box shows and the callback goes on.
TEST(DebugError, InsideAUserCallbackShowsTheBoxAndReturns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The callback slot has to exist before the callback is entered. Exit code 4 marks a failed
    // entry, so it cannot be mistaken for the expected 7, which is reached only when DebugError
    // returns. The pattern also requires the box line to come directly before the line printed
    // afterwards.
    EXPECT_EXIT(
        {
            host::CreateCallbackSlot();
            if (!host::TryEnterCallback()) std::exit(4);
            BoundProgram program(host::kBindValidating);
            program.Cells().DebugError("In the callback");
            std::fprintf(stderr, "the callback went on\n");
            std::exit(7);
        },
        ::testing::ExitedWithCode(7),
        "caption=\"Debug Error\" icon=error buttons=OK text=\"In the callback\"\nthe callback went on\n");
}

}  // namespace
}  // namespace orv
