// Command lines as Windows programs split and join them.

#include "platform/system/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::platform::system {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, SplitsTheWayAWindowsProgramReadsItsArguments) {
    struct Case {
        std::string text;
        Arguments arguments;
    };
    // Backslashes count only before a quote: three and a quote give one backslash and a literal
    // quote, while four and a quote give two backslashes and a quote that opens or closes. A
    // doubled quote inside quotes gives one quote and ends the quoting.
    const Case cases[] = {
        // The C run-time's own examples.
        {R"("a b c" d e)", {"a b c", "d", "e"}},
        {R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
        {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {"ab\"", "c", "d"}},
        // Blanks, empty arguments and an unclosed quote.
        {"", {}},
        {" \t ", {}},
        {"  one\t two  ", {"one", "two"}},
        {R"("" x "")", {"", "x", ""}},
        {R"("unclosed quote)", {"unclosed quote"}},
        {R"(trailing\)", {"trailing\\"}},
        // Shell characters mean nothing here.
        {R"(a;b $(x) `y` 'single quotes' | > &)", {"a;b", "$(x)", "`y`", "'single", "quotes'", "|", ">", "&"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLineToArgv(c.text), c.arguments) << c.text;
}

TEST(CommandLine, JoinedArgumentsSplitBackIntoTheSameArguments) {
    const Arguments arguments = {
        "/opt/my programs/run", "plain",     "two words", "", "quote\"inside", "ends with\\", "\\\\server\\share",
        "back\\\\\"slashes",    "tab\there", "a\"\"b"};
    // Checks the round trip first, so the exact quoting matters only in the two lines after it.
    const std::string line = ArgvToCommandLine(arguments);
    EXPECT_EQ(CommandLineToArgv(line), arguments) << line;
    // An argument without blanks or quotes stays bare, so its last backslash stays single.
    EXPECT_EQ(ArgvToCommandLine({"prog", "a b", "", "x\"y", "end\\"}), R"(prog "a b" "" "x\"y" end\)");
    // The blank forces quotes, and the last backslash is doubled so that it does not escape the
    // closing one.
    EXPECT_EQ(ArgvToCommandLine({"say", "hi there\\"}), R"(say "hi there\\")");
}

TEST(CommandLine, TheProcesssOwnCommandLineStartsWithHowItWasStarted) {
    const Arguments own = CommandLineToArgv(GetCommandLine());
    // Guards the access to the first argument below.
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own[0].find("platform_system_tests"), std::string::npos) << own[0];
}

}  // namespace
}  // namespace orv::platform::system
