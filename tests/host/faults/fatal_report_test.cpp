// Fatal reports: the error channel line, "Memory Exception" for a fault outside every command, and
// the rule that a second report ends the process at once. Each case ends its process, so each runs
// in a forked child.

#include "host/faults/fatal_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "gen/command_count.h"
#include "host/binding/command_binder.h"
#include "host/faults/fault_handlers.h"
#include "host/image/program_image.h"
#include "tests/support/programs/run_program.h"

namespace orv {

using namespace orv::host;
namespace {

constexpr std::uintptr_t kBindTimeChannelOffset = 0x60;
constexpr std::uintptr_t kNotAWindow = 0x7ffd12340000;

// Publishes a bound program whose error channel is `channel` (or none), with its position cells
// in `header`.
void PublishProgram(host::ProgramImageHeader& header, std::FILE* channel) {
    header.sourceFile = kBindTimeChannelOffset;
    host::BoundProgram p;
    p.header = &header;
    p.sourceFileCell = &header.sourceFile;
    p.errorTextCell = &header.errorText;
    p.lineCell = &header.line;
    p.errorChannel = channel;
    p.bindTimeSourceFile = kBindTimeChannelOffset;
    host::SetBoundProgram(p);
}

// Calls Notice with a window handle that is no window, through a table bound with strict checks.
void NoticeWithABadWindow() {
    std::vector<host::EntryWord> table(kCommandTableWords, 0);
    table[0] = 2;
    table[1] = kCommandCount;
    host::BindProgramImportTable(table.data(), true);
    client::CommandCells(table.data() + host::kFirstCommandSlot, table.data() + 2)
        .Notice("hello", 1, 1, kNotAWindow, "");
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ErrorChannel, TakesTheLineInsteadOfTheBox) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* what;
        const char* sourceFile;  // null: compiled code has not stored one yet
        const char* errorText;
        bool fault;  // a fault outside every command instead of a bad handle
        const char* line;
    };
    const Case cases[] = {
        {"engine message", "main.tsl", nullptr, false, "Error: Invalid window handle in function Notice|main.tsl|12\n"},
        {"program's own text", "main.tsl", "Array out of bounds", false, "Array out of bounds|main.tsl|12\n"},
        {"no source file yet", nullptr, nullptr, false, "Error: Invalid window handle in function Notice||12\n"},
        {"fault outside commands", "main.tsl", nullptr, true, "Memory Exception|main.tsl|12\n"},
    };
    for (const Case& c : cases) {
        test::ScratchFolder folder;
        const auto channelPath = folder.path() / "errors.log";
        std::ofstream(channelPath) << "";
        EXPECT_EXIT(
            {
                static host::ProgramImageHeader header{};
                PublishProgram(header, std::fopen(channelPath.c_str(), "r+b"));
                if (c.sourceFile) header.sourceFile = reinterpret_cast<std::uintptr_t>(c.sourceFile);
                header.errorText = reinterpret_cast<std::uintptr_t>(c.errorText);
                header.line = 12;
                if (c.fault) {
                    host::InstallEngineFaultHandlers();
                    std::raise(SIGSEGV);
                }
                NoticeWithABadWindow();
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "^$")
            << c.what;
        EXPECT_EQ(ReadFile(channelPath), c.line) << c.what;
    }
}

TEST(FaultReports, OutsideEveryCommandIsMemoryException) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            host::InstallEngineFaultHandlers();
            std::raise(SIGSEGV);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0),
        "^\\[MessageBox\\] caption=\"Debug Error\" icon=error buttons=OK text=\"Memory Exception\"\n$");
}

TEST(FaultReports, AFaultDuringAReportEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            host::InstallEngineFaultHandlers();
            host::BeginFatalReport();  // a report is under way
            std::raise(SIGSEGV);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(
        {
            host::BeginFatalReport();
            NoticeWithABadWindow();  // a strict check failing during a report
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace orv
