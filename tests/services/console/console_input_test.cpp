// The console's key wait and line input on a pseudo-terminal (typed by a second thread once the
// prompt shows, as a user would) and on a pipe; the end of input and the hang-up close the console.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/services/console/console_test_support.h"
#include "tests/support/system/terminal.h"

namespace orv {
namespace {

using test::ConsoleTest;
using test::Pipe;

class ConsoleOnTerminal : public ConsoleTest {
 protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        platform::console::UseConsoleDescriptors(terminal.slave(), terminal.slave());
        cmd.MakeConsole();
    }
    void TearDown() override {
        if (typist.joinable()) typist.join();
        ConsoleTest::TearDown();
    }
    // Once `prompt` shows on the terminal, types `keys` one write each.
    void TypeAfter(std::string prompt, std::vector<std::string> keys) {
        typist = std::thread([this, prompt, keys] {
            if (!terminal.WaitFor(prompt)) return;
            for (const std::string& key : keys) terminal.Type(key);
        });
    }

    test::PseudoTerminal terminal;
    std::thread typist;
};

TEST_F(ConsoleOnTerminal, LineInputEditsTheLineAndShowsTheEditing) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string line;
        std::string shown;  // what the terminal shows after the prompt
    };
    const Case cases[] = {
        {"Backspace takes the last character back", {"a", "b", "\x7f", "c", "\r"}, "ac", "ab\b \bc\r\n"},
        {"Backspace at the start does nothing", {"\x7f", "\x08", "x", "\r"}, "x", "x\r\n"},
        {"Ctrl+H is Backspace too", {"xy", "\x08", "\n"}, "x", "xy\b \b\r\n"},
        {"arrows and Escape type nothing", {"\x1b[D", "h", "\x1b[1;5C", "i", "\x1b", "\r"}, "hi", "hi\r\n"},
        {"a character beyond ASCII is taken back whole", {"\xC3\xA9", "\x7f", "e", "\r"}, "e", "\xC3\xA9\b \be\r\n"},
        {"a tab is kept and shown as one blank", {"a\tb", "\r"}, "a\tb", "a b\r\n"},
        {"an empty line", {"\r"}, "", "\r\n"},
        {"what follows Enter in the same batch is dropped", {"one\rtwo"}, "one", "one\r\n"},
    };
    int round = 0;
    for (const Case& c : cases) {
        const std::string prompt = "line " + std::to_string(++round) + "? ";
        const std::size_t before = terminal.Shown().size();
        TypeAfter(prompt, c.keys);
        EXPECT_EQ(ReadLine(prompt.c_str()), c.line) << c.what;
        typist.join();
        const std::string shown = terminal.Shown().substr(before);
        terminal.WaitFor(prompt + c.shown, 2000);  // the last bytes may still be on their way
        EXPECT_EQ(terminal.Shown().substr(before), prompt + c.shown) << c.what << " (shown before: " << shown << ")";
        EXPECT_FALSE(terminal.InRawMode()) << "the terminal's line mode came back";
    }
}

TEST_F(ConsoleOnTerminal, TheKeyWaitIgnoresKeysTypedBeforeItAndEndsAtTheNextKey) {
    terminal.Type("typed early");
    std::atomic<bool> pressed{false};
    typist = std::thread([&] {
        if (!terminal.WaitFor("press a key")) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pressed = true;
        terminal.Type("k");
    });
    cmd.SetConsoleWaitForKey("press a key");
    EXPECT_TRUE(pressed.load()) << "the wait ended before the key was pressed";
}

TEST_F(ConsoleOnTerminal, AHangUpDuringAWaitClosesTheConsole) {
    typist = std::thread([this] {
        if (terminal.WaitFor("waiting")) terminal.HangUp();
    });
    cmd.SetConsoleWaitForKey("waiting");
    EXPECT_TRUE(services::console::IsConsoleClosed());
    // Here the program cannot be ended (no program runs), so the wait gives up; so does a line.
    EXPECT_EQ(ReadLine("more? "), "<none>");
}

class ConsoleOnPipe : public ConsoleTest {
 protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        platform::console::UseConsoleDescriptors(input.read, output.write);
        cmd.MakeConsole();
    }
    Pipe input;
    Pipe output;
};

TEST_F(ConsoleOnPipe, BytesAreReadAsTheyComeAndNothingPastTheLineOrKeyIsUsedUp) {
    input.Put(
        "first line\r\nse\x7f"
        "econd\nxy\n");
    EXPECT_EQ(ReadLine("1? "), "first line");
    EXPECT_EQ(ReadLine("2? "), "second");
    cmd.SetConsoleWaitForKey("key? ");
    EXPECT_EQ(ReadLine("3? "), "y");
    EXPECT_EQ(output.Take(), "1? 2? key? 3? ") << "input that is not typed on a terminal is not echoed";
    EXPECT_FALSE(services::console::IsConsoleClosed());
}

TEST_F(ConsoleOnPipe, TheEndOfInputClosesTheConsole) {
    input.Put("unfinished");
    input.CloseWrite();
    EXPECT_EQ(ReadLine("? "), "<none>");
    EXPECT_TRUE(services::console::IsConsoleClosed());
    services::console::SetConsoleClosed(false);
    cmd.SetConsoleWaitForKey("key? ");  // nothing left to read: the end again
    EXPECT_TRUE(services::console::IsConsoleClosed());
}

}  // namespace
}  // namespace orv
