// The time and date texts from a fixed local time, and a bound program's command line.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/system/local_time.h"
#include "tests/support/bound_table.h"
#include "tests/support/run_program.h"

namespace orv {
namespace {

namespace sys = platform::system;

class TimeTexts : public ::testing::Test {
 protected:
    void TearDown() override { sys::UseRealLocalTime(); }

    // The text a command gave; "<unchanged>" when it left the cell alone.
    template <class Command>
    std::string Text(Command command) {
        static char lent[] = "lent";
        char* cell = lent;
        command(&cell);
        if (cell == lent) return "<unchanged>";
        if (cell == nullptr) return "<null>";
        std::string text = cell;
        cmd.Free(cell);
        return text;
    }

    test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(TimeTexts, TimeAndDateAreWrittenFromTheLocalTime) {
    struct Case {
        sys::LocalTime time;
        const char* clock;
        const char* date;
    };
    const Case cases[] = {
        {{2012, 1, 1, 7, 3, 9}, "07:03:09", "1 JAN 2012"},
        {{2011, 3, 5, 23, 59, 59}, "23:59:59", "5 MAR 2011"},
        {{1999, 12, 31, 0, 0, 0}, "00:00:00", "31 DEC 1999"},
        {{2024, 2, 29, 12, 30, 60}, "12:30:60", "29 FEB 2024"},
        {{2030, 6, 10, 9, 0, 5}, "09:00:05", "10 JUN 2030"},
    };
    for (const Case& c : cases) {
        sys::UseTestLocalTime(c.time);
        EXPECT_EQ(Text([&](char** out) { cmd.GetTime(out); }), c.clock);
        EXPECT_EQ(Text([&](char** out) { cmd.GetDate(out); }), c.date);
    }
    cmd.GetTime(nullptr);  // a null out-pointer does nothing
    cmd.GetDate(nullptr);
}

TEST_F(TimeTexts, TheRealClockGivesTextsOfTheSameShape) {
    EXPECT_TRUE(std::regex_match(Text([&](char** out) { cmd.GetTime(out); }), std::regex(R"(\d\d:\d\d:\d\d)")));
    EXPECT_TRUE(std::regex_match(Text([&](char** out) { cmd.GetDate(out); }),
                                 std::regex(R"([1-9]\d? (JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) \d{4})")));
}

TEST(CommandLineProgram, ReadCommandLineGivesTheProgramAndItsArgumentsAsWindowsWouldShowThem) {
    test::ScratchFolder folder;
    const std::string program = std::string(PROGRAMS_DIR) + "/command_line";
    const auto run = test::RunProgram(program, folder.path(), {"plain", "two words", "quote\"d", "", "back\\slash"});
    EXPECT_EQ(run.err, "[MessageBox] caption=\"Command line\" icon=none buttons=OK text=\"" + program +
                           R"( plain "two words" "quote\"d" "" back\slash)" + "\"\n");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
