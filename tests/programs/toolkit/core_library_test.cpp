// The compiled core library, run inside a bound program (tests/programs/host/core_library_calls.cpp):
// wrappers hand back the command's text with one reference for the caller, leave their own line
// in the line word and give the caller its source-file word back; the value functions compute
// what they should.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/services/clipboard_in_folder.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

// The line in the core source that each wrapper stores, from the wrappers' own table.
const std::map<std::string, unsigned>& WrapperLines() {
    // The .def file is expanded with the macro defined above, so an entry named Left becomes the
    // pair "Left" and its line number. The map is built once, on the first call, and later calls
    // share it.
    static const std::map<std::string, unsigned> lines = {
#define ORV_CORE_TEXT_WRAPPER(NAME, LINE, PARAMS, ARGS) {#NAME, LINE},
#include "programs/toolkit/core_wrappers.def"
#undef ORV_CORE_TEXT_WRAPPER
    };
    return lines;
}

// One parsed output line. The count stays text because the program may report the word "empty" in
// place of a number.
struct Reported {
    std::string text, count;
    unsigned line = 0;
    bool callerKept = false;
};

// Runs the program once in a fresh folder and keys its output by call name; if a name is printed
// twice, the later line wins. An empty clipboardText stores nothing, so the program starts without
// a clipboard text from the test. The checks here are EXPECT, not ASSERT, because ASSERT needs a
// function that returns void.
std::map<std::string, Reported> RunCalls(const std::string& clipboardText) {
    test::ScratchFolder folder;
    if (!clipboardText.empty()) {
        EXPECT_TRUE(test::SetClipboardIn(folder.path(), clipboardText));
    }

    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/core_library_calls", folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::map<std::string, Reported> calls;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');) parts.push_back(part);
        // getline yields no field after a final separator, so "a|b|c|7|" splits into four parts;
        // the empty fifth is added here.
        if (line.back() == '|') parts.push_back("");
        if (parts.size() != 5) {
            ADD_FAILURE() << "unexpected line: " << line;
            // A malformed line fails the test but parsing goes on; a call lost this way is caught
            // by the callers' count checks.
            continue;
        }
        calls[parts[0]] = {parts[1], parts[2], static_cast<unsigned>(std::stoul(parts[3])), parts[4] == "1"};
    }
    return calls;
}

TEST(CoreLibrary, WrappersHandBackTheCommandsTextWithTheirOwnLineAndTheCallersSourceFile) {
    struct Case {
        const char* call;
        const char* wrapper;
        const char* text;
    };
    const Case cases[] = {
        {"Left", "Left", "Conv"},
        {"Right", "Right", "ter"},
        {"Upper", "Upper", "BASE."},
        {"Trim", "Trim", "x"},
        {"StringRepeat", "StringRepeat", "ababab"},
        {"Chr", "Chr", "A"},
        {"GetEngineVersion", "GetEngineVersion", "4.05.01"},
        {"GetClipboardString", "GetClipboardString", "/models/robot."},
    };
    auto calls = RunCalls("/models/robot.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Must come before the lookup below, since operator[] would quietly insert an empty entry
        // for a missing call.
        ASSERT_TRUE(calls.count(c.call));
        const Reported& r = calls[c.call];
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.count, "1");  // the caller's reference, and no other
        EXPECT_EQ(r.line, WrapperLines().at(c.wrapper));
        EXPECT_TRUE(r.callerKept);
    }
    // The loop compares with the table itself, so these fixed numbers are what notice a change in
    // the table. A repeated name would also lower the size, as the map keeps one entry per name.
    EXPECT_EQ(WrapperLines().size(), 93u);
    EXPECT_EQ(WrapperLines().at("GetEntText"), 421u);
    EXPECT_EQ(WrapperLines().at("GetClipboardString"), 1250u);
    EXPECT_EQ(WrapperLines().at("GetEngineVersion"), 2657u);
}

TEST(CoreLibrary, ACommandThatLeavesNoTextGivesTheEmptyText) {
    auto calls = RunCalls("");
    for (const char* call : {"GetClipboardString", "Left0"}) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(calls.count(call));
        EXPECT_EQ(calls[call].text, "");
        // Both forms are accepted, but a count of 2 or more would mean an extra reference and
        // fails.
        EXPECT_TRUE(calls[call].count == "empty" || calls[call].count == "1") << calls[call].count;
        EXPECT_TRUE(calls[call].callerKept);
    }
}

TEST(CoreLibrary, ValueFunctions) {
    // PackColour puts the first argument in the lowest byte: 1,2,3 gives 1 + 2 * 256 + 3 * 65536 =
    // 197121.
    const std::pair<const char*, const char*> cases[] = {
        {"PackColour255,0,0", "255"},
        {"PackColour0,0,255", "16711680"},
        {"PackColour1,2,3", "197121"},
        {"IntIdentity", "-5"},
        {"IntIdentity1", "11"},
        {"IntIdentity2", "12"},
        {"IntIdentity3", "13"},
        {"FloatIdentity", "2.500000"},
        {"Zero", "0"},
        {"StringIdentity", "ID same count 1"},
    };
    auto calls = RunCalls("");
    for (const auto& [call, value] : cases) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(calls.count(call));
        EXPECT_EQ(calls[call].text, value);
        EXPECT_EQ(calls[call].line, 7u);  // none of them stores a line
        EXPECT_TRUE(calls[call].callerKept);
    }
}

}  // namespace
}  // namespace orv
