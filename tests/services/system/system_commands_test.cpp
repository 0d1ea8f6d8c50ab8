// The time and date texts from a fixed local time, and a bound program's command line.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "platform/system/local_time.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

namespace sys = platform::system;

// Checks the texts GetTime and GetDate give, first for fixed local times and then for the real
// clock, and the command line that a separate program reports. Text passes each command a cell,
// copies the text stored there and gives the block back through the table's Free. The fixed time
// outlives the fixture's own members, so TearDown puts the real clock back for the tests that
// follow.
class TimeTexts : public ::testing::Test {
 protected:
    void TearDown() override { sys::UseRealLocalTime(); }

    // The text a command gave; "<unchanged>" when it left the cell alone.
    template <class Command>
    std::string Text(Command command) {
        // This array did not come from the table, so the address comparison below must keep it
        // away from Free.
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
    // Clock fields are padded to two digits while the day is not, and months count from 1: {2012,
    // 1, 1, 7, 3, 9} gives 07:03:09 and 1 JAN 2012. A second of 60 is written as it stands.
    const Case cases[] = {
        {{2012, 1, 1, 7, 3, 9}, "07:03:09", "1 JAN 2012"},    {{2011, 3, 5, 23, 59, 59}, "23:59:59", "5 MAR 2011"},
        {{1999, 12, 31, 0, 0, 0}, "00:00:00", "31 DEC 1999"}, {{2024, 2, 29, 12, 30, 60}, "12:30:60", "29 FEB 2024"},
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

// Whether the text has the shape: "9" stands for any digit, every other character for itself.
bool HasShape(const std::string& text, const std::string& shape) {
    // Equal lengths also keep the index into shape within range below.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

TEST_F(TimeTexts, TheRealClockGivesTextsOfTheSameShape) {
    const std::string clock = Text([&](char** out) { cmd.GetTime(out); });
    EXPECT_TRUE(HasShape(clock, "99:99:99")) << clock;
    const std::string date = Text([&](char** out) { cmd.GetDate(out); });
    std::istringstream parts(date);
    std::string day, month, year;
    parts >> day >> month >> year;
    EXPECT_TRUE(HasShape(day, "9") || (HasShape(day, "99") && day[0] != '0')) << date;
    // The search alone would accept a fragment such as AN; together with the length of three, and
    // no blanks after >>, only a whole month name passes.
    EXPECT_NE(std::string("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC").find(month), std::string::npos) << date;
    EXPECT_EQ(month.size(), 3u) << date;
    EXPECT_TRUE(HasShape(year, "9999")) << date;
    // Putting the parts together again proves single blanks between them and nothing before or
    // after.
    EXPECT_EQ(day + " " + month + " " + year, date);
}

TEST(CommandLineProgram, ReadCommandLineGivesTheProgramAndItsArgumentsAsWindowsWouldShowThem) {
    test::ScratchFolder folder;
    const std::string program = std::string(PROGRAMS_DIR) + "/command_line";
    const auto run = test::RunProgram(program, folder.path(), {"plain", "two words", "quote\"d", "", "back\\slash"});
    // Arguments that are empty or hold a blank or a quote appear in quotes, with the inner quote
    // escaped; a backslash that stands before no quote is not doubled.
    EXPECT_EQ(run.err, "[MessageBox] caption=\"Command line\" icon=none buttons=OK text=\"" + program +
                           R"( plain "two words" "quote\"d" "" back\slash)" + "\"\n");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
