// The console's output commands, Print with and without DX windows, and tzTest, on a pipe that
// stands for the terminal.

#include <string>
#include <vector>

#include "services/console/console_ports.h"
#include "tests/services/console/console_test_support.h"

namespace orv {
namespace {

using test::ConsoleTest;
using test::Pipe;

// Gives the console a pipe for input and one for output and compares the bytes that arrive. SetUp
// resets the console state first and then swaps the descriptors, without opening the console, so
// each test decides how it gets opened. Take empties the pipe, so each comparison covers what was
// written since the one before. For Print, SetDxWindows routes the console's questions to a local
// DxWindows through a global pointer, which has to be reset before that object goes away.
class ConsoleOutput : public ConsoleTest {
 protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        platform::console::UseConsoleDescriptors(input.read, output.write);
    }
    Pipe input;
    Pipe output;
};

TEST_F(ConsoleOutput, WritesReachTheConsoleOnlyWhileItIsOpen) {
    cmd.WriteConsoleText("before");
    cmd.WriteConsoleLine("before");
    EXPECT_EQ(output.Take(), "");

    cmd.MakeConsole();
    cmd.MakeConsole();  // a second call changes nothing
    cmd.WriteConsoleText("text ");
    cmd.WriteConsoleLine("and a line");
    cmd.WriteConsoleText(nullptr);
    // The null text above adds nothing, while an empty line still adds its line break; hence the
    // two breaks at the end of the expected output.
    cmd.WriteConsoleLine("");
    EXPECT_EQ(output.Take(), "text and a line\n\n");

    cmd.KillConsole();
    cmd.WriteConsoleLine("in between");
    EXPECT_EQ(output.Take(), "");
    cmd.MakeConsole();
    cmd.WriteConsoleLine("fresh console");
    EXPECT_EQ(output.Take(), "fresh console\n");
}

TEST_F(ConsoleOutput, ColourAndTitleAreNotKept) {
    cmd.MakeConsole();
    cmd.SetConsoleTextColor(0x0C);
    EXPECT_EQ(cmd.GetConsoleTextColor(), 0);
    cmd.SetConsoleTitleText("title");
    char lent[] = "lent";
    char* cell = lent;
    cmd.GetConsoleTitleText(&cell);
    EXPECT_EQ(cell, lent) << "the caller keeps the text it lent";
    EXPECT_EQ(output.Take(), "");
}

TEST_F(ConsoleOutput, TzTestOpensTheConsoleAndWritesTheNumberAndAComma) {
    cmd.tzTest(1.25f);
    cmd.tzTest(1.25f);
    cmd.tzTest(-3.0f);
    // No MakeConsole is needed before tzTest. Whole numbers lose their decimals, so -3.0 shows as
    // -3.
    EXPECT_EQ(output.Take(), "1.25, 1.25, -3, ");
}

// DX windows as Print sees them, through the console's ports while installed.
class DxWindows {
 public:
    bool exist = false;
    std::vector<std::string> printed;
};

// The lambdas below capture nothing and reach the windows through this pointer.
DxWindows* g_dxWindows = nullptr;

// Installs the DX windows' answers in the console's ports, or the fallbacks again with null.
void SetDxWindows(DxWindows* dx) {
    g_dxWindows = dx;
    services::console::ConsolePorts ports;
    if (dx != nullptr) {
        // Reads the flag at each call, so a test can change it after installing the ports.
        ports.dxWindowsExist = [] { return g_dxWindows->exist; };
        ports.printToDxWindows = [](const char* text) { g_dxWindows->printed.emplace_back(text); };
    }
    services::console::SetConsolePorts(ports);
}

TEST_F(ConsoleOutput, PrintOpensTheConsoleWithoutDxWindowsAndGoesToThemWhenThereAreAny) {
    DxWindows dx;
    SetDxWindows(&dx);
    cmd.Print("first");
    EXPECT_TRUE(services::console::IsConsoleOpen());
    // Unlike WriteConsoleText, Print turns a null text into an empty line.
    cmd.Print(nullptr);
    EXPECT_EQ(output.Take(), "first\n\n");

    dx.exist = true;
    cmd.Print("on the windows");
    cmd.Print("");
    // Uninstalled before dx goes out of scope, as the ports would otherwise point to a dead
    // object.
    SetDxWindows(nullptr);
    EXPECT_EQ(dx.printed, (std::vector<std::string>{"on the windows", ""}));
    EXPECT_EQ(output.Take(), "") << "nothing reaches the console while DX windows exist";
}

TEST_F(ConsoleOutput, AReaderThatIsGoneClosesTheConsole) {
    cmd.MakeConsole();
    // Closing the reading end is not noticed by itself; the console counts as closed once a write
    // to it fails.
    output.CloseRead();
    EXPECT_FALSE(services::console::IsConsoleClosed());
    cmd.WriteConsoleLine("nobody reads this");
    EXPECT_TRUE(services::console::IsConsoleClosed());
}

}  // namespace
}  // namespace orv
