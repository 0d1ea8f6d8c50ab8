// The clipboard between processes: bound programs run one after another as child processes of one
// user (the same temp folder), one putting a text on the clipboard and ending, the next reading it.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

std::string Box(const char* caption, const std::string& text) {
    return std::string("[MessageBox] caption=\"") + caption + "\" icon=none buttons=OK text=\"" + text + "\"\n";
}

TEST(ClipboardProgram, ATextSetByOneProcessIsReadByTheNextAndAnEmptyClipboardGivesTheEmptyText) {
    test::ScratchFolder folder;
    const std::string get = std::string(PROGRAMS_DIR) + "/clipboard_get_text";

    auto empty = test::RunProgram(get, folder.path());
    EXPECT_EQ(empty.err, Box("Get", "[]"));
    EXPECT_EQ(empty.exitCode, 0);

    auto set = test::RunProgram(std::string(PROGRAMS_DIR) + "/clipboard_set_text", folder.path());
    EXPECT_EQ(set.err, Box("Set", "1"));
    EXPECT_EQ(set.exitCode, 0);

    for (int run = 0; run < 2; ++run) {  // reading leaves the text for the next reader
        auto read = test::RunProgram(get, folder.path());
        EXPECT_EQ(read.err, Box("Get", "[handed over by another run]"));
        EXPECT_EQ(read.exitCode, 0);
    }
}

}  // namespace
}  // namespace orv
