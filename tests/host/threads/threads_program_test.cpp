// Bound programs that use threads, run as child processes: a thread-safe program whose threads
// call commands concurrently, programs bound without thread safety that ask for a thread or for
// freeze relief and are refused, and a thread that overflows its stack.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

using test::RunProgram;
using test::ScratchFolder;

std::string Program(const char* name) { return std::string(PROGRAMS_DIR) + "/" + name; }

std::string Box(const char* caption, const char* icon, const char* text) {
    return std::string("[MessageBox] caption=\"") + caption + "\" icon=" + icon + " buttons=OK text=\"" + text + "\"\n";
}

TEST(ThreadsProgram, TwoThreadsCallCommandsConcurrentlyAndFinish) {
    ScratchFolder folder;
    auto run = RunProgram(Program("two_threads"), folder.path());
    EXPECT_EQ(run.err, Box("Notice", "none", "counter 100, ended 2, own handles 2"));
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ThreadsProgram, ThreadsAndFreezeReliefNeedTheThreadSafeBinding) {
    const char* const message =
        "Your program (or plugin) requested a new thread and you have not enabled thread-safety. Please enable "
        "thread-safety and run again.\\n\\nThe program will now close.";
    for (const char* program : {"make_thread_refused", "freeze_relief_refused"}) {
        SCOPED_TRACE(program);
        ScratchFolder folder;
        auto run = RunProgram(Program(program), folder.path());
        EXPECT_EQ(run.err, Box("Debug Error", "error", message));
        EXPECT_EQ(run.exitCode, 0);
    }
}

// The fault report needs the alternate signal stack of the faulting thread itself: without one,
// the overflow kills the process by the signal, with no report.
TEST(ThreadsProgram, AStackOverflowOnAProgramThreadGetsTheFaultReport) {
    ScratchFolder folder;
    auto run = RunProgram(Program("thread_stack_overflow"), folder.path());
    EXPECT_EQ(run.err, Box("Debug Error", "error", "Memory Exception"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
