// The console's input and output on a pseudo-terminal and on pipes: raw key mode, reads that never
// wait, typed-ahead input dropped only on a terminal, the end of input and the hang-up, and a
// broken output pipe that is reported instead of ending the process.

#include "platform/console/console_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/console/hang_up.h"
#include "tests/support/system/terminal.h"

namespace orv::platform::console {
namespace {

using test::Pipe;

class ConsoleIo : public ::testing::Test {
 protected:
    // The chosen descriptors outlast a test, while the terminals and pipes behind them are locals
    // of its body, so each test must end by letting go of them.
    void TearDown() override { UseStandardDescriptors(); }

    // Reads until something arrives or the input ends (a terminal hands typed bytes over a moment
    // after they were typed).
    static ReadResult ReadSoon(char* buffer, std::size_t size) {
        ReadResult read;
        // Only kNothing keeps the loop going, with a 1 ms sleep after each empty read, so it gives
        // up after 2000 tries, or two seconds at the least. Running out returns that last
        // kNothing, which the caller's status check then fails on.
        for (int i = 0; i < 2000 && (read = ReadConsoleBytes(buffer, size)).status == ReadStatus::kNothing; ++i)
            ::usleep(1000);
        return read;
    }
};

TEST_F(ConsoleIo, RawKeyModeHandsOverEachKeyWithoutEchoAndRestoresTheTerminal) {
    test::PseudoTerminal terminal;
    UseConsoleDescriptors(terminal.slave(), terminal.slave());
    EXPECT_TRUE(ConsoleInputIsTerminal());
    EXPECT_FALSE(terminal.InRawMode());
    {
        // Raw mode lasts as long as this object; the check after the block relies on its
        // destructor having restored the terminal.
        RawKeyInput raw;
        EXPECT_TRUE(terminal.InRawMode());
        termios settings{};
        ASSERT_EQ(::tcgetattr(terminal.slave(), &settings), 0);
        EXPECT_NE(settings.c_lflag & ISIG, 0u) << "Ctrl+C keeps its usual meaning";
        EXPECT_NE(settings.c_oflag & OPOST, 0u) << "output keeps its line ends";

        terminal.Type("a");  // no line end: in line mode this would wait for Enter
        char buffer[16];
        const ReadResult read = ReadSoon(buffer, sizeof buffer);
        ASSERT_EQ(read.status, ReadStatus::kBytes);
        EXPECT_EQ(std::string(buffer, read.count), "a");
        EXPECT_FALSE(terminal.WaitFor("a", 50)) << "the key was echoed";
    }
    EXPECT_FALSE(terminal.InRawMode());
}

TEST_F(ConsoleIo, TypedAheadInputIsDroppedOnATerminalAndKeptInAPipe) {
    test::PseudoTerminal terminal;
    UseConsoleDescriptors(terminal.slave(), terminal.slave());
    RawKeyInput raw;
    char buffer[16];
    EXPECT_EQ(ReadConsoleBytes(buffer, sizeof buffer).status, ReadStatus::kNothing);
    terminal.Type("xyz");
    ASSERT_TRUE(terminal.InRawMode());
    pollfd arrived{terminal.slave(), POLLIN, 0};
    // The bytes must have reached the slave side before the discard, or they could arrive after it
    // and turn up in the read below. Polling leaves them unread, and it reports them without a
    // line end only because raw mode is on.
    ASSERT_EQ(::poll(&arrived, 1, 20000), 1);
    DiscardTypedAhead();
    EXPECT_EQ(ReadConsoleBytes(buffer, sizeof buffer).status, ReadStatus::kNothing);

    Pipe pipe;
    pipe.Put("xyz");
    UseConsoleDescriptors(pipe.read, pipe.write);
    EXPECT_FALSE(ConsoleInputIsTerminal());
    DiscardTypedAhead();
    // Taking a single byte first shows that a short read leaves the rest in the pipe: "x" now,
    // "yz" from the next call.
    ReadResult read = ReadConsoleBytes(buffer, 1);
    ASSERT_EQ(read.status, ReadStatus::kBytes);
    EXPECT_EQ(std::string(buffer, read.count), "x");
    read = ReadConsoleBytes(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, read.count), "yz");
}

TEST_F(ConsoleIo, TheEndOfInputAndAHangUpEndTheInputAndAMissingInputIsUnavailable) {
    char buffer[16];
    Pipe pipe;
    UseConsoleDescriptors(pipe.read, pipe.write);
    // An empty pipe whose write end is still open may yet deliver something, so it counts as
    // nothing for now; the same read reports the end once that write end is closed.
    EXPECT_EQ(ReadConsoleBytes(buffer, sizeof buffer).status, ReadStatus::kNothing);
    pipe.CloseWrite();
    EXPECT_EQ(ReadConsoleBytes(buffer, sizeof buffer).status, ReadStatus::kEnded);

    test::PseudoTerminal terminal;
    UseConsoleDescriptors(terminal.slave(), terminal.slave());
    terminal.HangUp();
    EXPECT_EQ(ReadSoon(buffer, sizeof buffer).status, ReadStatus::kEnded);
    EXPECT_EQ(WriteConsoleBytes("gone"), WriteStatus::kHungUp);

    // Duplicating and then closing gives a descriptor number that no longer refers to an open
    // file, without touching the process's real standard input.
    const int closed = ::dup(STDIN_FILENO);
    ::close(closed);
    UseConsoleDescriptors(closed, closed);
    EXPECT_EQ(ReadConsoleBytes(buffer, sizeof buffer).status, ReadStatus::kUnavailable);
    EXPECT_FALSE(ConsoleOutputIsOpen());
}

TEST_F(ConsoleIo, AWriteToAPipeWithoutReaderIsReportedAndRaisesNoSignal) {
    Pipe pipe;
    UseConsoleDescriptors(pipe.read, pipe.write);
    EXPECT_EQ(WriteConsoleBytes("hello"), WriteStatus::kWritten);
    char buffer[8];
    // Getting exactly the five bytes of "hello" back proves that the first write arrived whole
    // while a reader existed.
    ASSERT_EQ(::read(pipe.read, buffer, sizeof buffer), 5);
    pipe.CloseRead();
    EXPECT_EQ(WriteConsoleBytes("nobody reads this"), WriteStatus::kHungUp);  // the process lives on
    // Surviving the write is not enough: a SIGPIPE that was merely blocked would stay pending and
    // could end the process once unblocked.
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
}

std::atomic<int> g_hangUps{0};
void CountHangUp() { g_hangUps.fetch_add(1); }

TEST_F(ConsoleIo, TheHangUpSignalReachesTheHandlerUntilItIsRemoved) {
    // Ignoring SIGHUP first gives the removal a known setting to restore. It also keeps the second
    // raise harmless, since the default action would end the test process. The setting found here
    // is saved and put back at the end.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);

    ASSERT_TRUE(InstallHangUpHandler(&CountHangUp));
    ::raise(SIGHUP);
    // No wait is needed, because raise() returns only after a signal handler it triggered has run.
    EXPECT_EQ(g_hangUps.load(), 1);
    RemoveHangUpHandler();
    ::raise(SIGHUP);  // ignored again, as before
    EXPECT_EQ(g_hangUps.load(), 1);
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    ::sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace orv::platform::console
