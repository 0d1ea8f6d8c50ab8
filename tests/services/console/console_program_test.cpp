// A bound program on a terminal of its own: a key wait, an edited line, and a hang-up that ends the
// program at its next main-loop step with the usual shutdown.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/system/terminal.h"

namespace orv {
namespace {

TEST(ConsoleProgram, KeyWaitLineInputAndAHangUpEndingTheProgramAtTheNextStep) {
    test::ScratchFolder folder;
    test::TerminalProgram program(std::string(PROGRAMS_DIR) + "/console_session", folder.path());
    test::PseudoTerminal& terminal = program.terminal();

    ASSERT_TRUE(terminal.WaitFor("console ready\r\npress a key: ")) << terminal.Shown();
    terminal.Type("k");
    ASSERT_TRUE(terminal.WaitFor("key pressed\r\nname? ")) << terminal.Shown();
    for (const char* key : {"a", "b", "\x7f", "c", "\r"}) terminal.Type(key);
    ASSERT_TRUE(terminal.WaitFor("got [ac]\r\n")) << terminal.Shown();
    EXPECT_NE(terminal.Shown().find("name? ab\b \bc\r\n"), std::string::npos) << terminal.Shown();

    terminal.HangUp();
    const test::ProgramRun run = program.Finish();
    EXPECT_EQ(run.exitCode, 0) << "the program did not end normally";
    EXPECT_EQ(run.err, "") << "the hang-up did not end the program at its next step";
}

}  // namespace
}  // namespace orv
