// The string and conversion commands called as compiled code calls them: through a bound command
// table, so that the generated validating entries check their string operands.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/engine_memory.h"
#include "gen/client_commands.h"
#include "host/binding/command_binder.h"
#include "programs/toolkit/program.h"
#include "tests/host/compiled/string_test_support.h"
#include "tests/support/engine/bound_table.h"

// The constant is shared by the tests below and starts with a count of 1, so a test that lets a
// variable hold it must bring the count back to 1.
ORV_STRING_CONSTANT(kConstantAbc, "abc")

namespace orv {

using namespace orv::host;
namespace {

using test::Held;
using test::IsFree;
using test::LiveStrings;
using test::Temporary;
using test::Text;

// Commands pass strings as integer handles that are the addresses of the objects. H and S convert
// between the two forms without changing a count.
std::uintptr_t H(const host::StringObject* s) { return reinterpret_cast<std::uintptr_t>(s); }
host::StringObject* S(std::uintptr_t h) { return reinterpret_cast<host::StringObject*>(h); }

using test::BoundTable;

// The cells come from a table bound with quiet probes: a bad string operand makes the command
// return zero instead of ending the program, as the strict table further down does.
class StringCommands : public test::StringStateTest {
 protected:
    void SetUp() override {
        RegisterConstantString(&kConstantAbc);
        test::StringStateTest::SetUp();
    }
    BoundTable bound{kBindQuietProbes};
    // Members are initialized in the order of their declaration, so the cells must stay below the
    // table they are taken from.
    client::CommandCells cmd = bound.Cells();
};

TEST_F(StringCommands, NumbersBecomeTemporaryStringsOfTheirTexts) {
    struct Case {
        std::uintptr_t string;
        const char* text;
    };
    // The list is built in full before the first round, so all nine strings are live at once and
    // the loop kills them one by one. A null text gives the empty string, as tzMakeStr does.
    for (const Case& c : {Case{cmd.tzIntToStr(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
                          Case{cmd.tzIntToStr(0), "0"}, Case{cmd.tzFltToStr(0.1), "0.1"},
                          Case{cmd.tzFltToStr2(0.1f), "0.10000000149"}, Case{cmd.tzFltToStr(-0.0), "-0"},
                          Case{cmd.tzFltToStr2(-2.5f), "-2.5"}, Case{cmd.tzStrStrictToStr("copy"), "copy"},
                          Case{cmd.tzStrStrictToStr(nullptr), ""}, Case{cmd.tzMakeStr(), ""}}) {
        EXPECT_EQ(Text(S(c.string)), c.text);
        // A count of 0 marks a temporary, which belongs to no variable until one is assigned.
        EXPECT_EQ(S(c.string)->refCount, 0);
        cmd.tzKillStr(c.string);
        EXPECT_TRUE(IsFree(S(c.string)));
    }
}

TEST_F(StringCommands, TextsAndStringsBecomeNumbers) {
    EXPECT_EQ(cmd.tzStrStrictToInt(" 42abc"), 42);
    EXPECT_EQ(cmd.tzStrStrictToInt("abc"), 0);
    EXPECT_EQ(cmd.tzStrStrictToInt("99999999999"), 2147483647);
    EXPECT_EQ(cmd.tzStrStrictToInt(nullptr), 0);
    EXPECT_EQ(cmd.tzStrStrictToFlt("12abc"), 12.0);
    std::int32_t i = 0;
    double d = 0;
    float f = 0;
    // The reference form stores through the pointer and returns the address of the number
    // variable. The cast only gives that address the type H takes.
    EXPECT_EQ(cmd.tzStrStrictToIntRef(&i, "-2.9"), H(reinterpret_cast<host::StringObject*>(&i)));
    EXPECT_EQ(i, -2);
    cmd.tzStrStrictToFltRef(&d, "-2.9");
    EXPECT_EQ(d, -2.9);
    cmd.tzStrStrictToFltRef2(&f, "-2.9");
    EXPECT_EQ(f, -2.9f);

    // A temporary operand is used up by the conversion, while the held string below can be
    // converted twice.
    host::StringObject* temporary = Temporary("12abc");
    EXPECT_EQ(cmd.tzStrToInt(H(temporary)), 12);
    EXPECT_TRUE(IsFree(temporary)) << "a temporary operand is consumed";
    host::StringObject* held = Held("-2.9");
    EXPECT_EQ(cmd.tzStrToFlt(H(held)), -2.9);
    EXPECT_EQ(cmd.tzStrToInt(H(held)), -2);
    EXPECT_FALSE(IsFree(held));
    // The null handle reads as the empty text, whose number is 0.
    EXPECT_EQ(cmd.tzStrToInt(0), 0);
    cmd.tzKillStr(H(held));
}

TEST_F(StringCommands, AssignAddAndCompareTakeNumbersAsTheirTexts) {
    // A null variable is a valid target: the first assignment has no old string to release.
    host::StringObject* variable = nullptr;
    cmd.tzAssignInt(&variable, 42);
    EXPECT_EQ(Text(variable), "42");
    EXPECT_EQ(cmd.tzCompareInt(H(variable), 42), 0);
    cmd.tzAssignFlt(&variable, 2.5);
    EXPECT_EQ(cmd.tzCompareFlt(H(variable), 2.5), 0);
    cmd.tzAssignFlt2(&variable, 0.1f);
    EXPECT_EQ(Text(variable), "0.10000000149");
    // Texts of unequal length compare as 1, whatever their characters: "0.10000000149" has 13
    // characters and "0.1" has 3.
    EXPECT_EQ(cmd.tzCompareFlt(H(variable), 0.1), 1) << "'0.1' is shorter";
    EXPECT_EQ(cmd.tzCompareFlt2(H(variable), 0.1f), 0);
    cmd.tzAssignStrStrict(&variable, nullptr);
    EXPECT_EQ(Text(variable), "");
    cmd.tzAssignStrStrict(&variable, "x");
    EXPECT_EQ(variable->refCount, 1);
    EXPECT_EQ(LiveStrings(), 1u) << "every replaced string was released";

    // The variable holds "x", so the first add makes a new temporary and leaves "x" alone; the
    // later adds go on from that temporary. The pieces "-5", "0.5", "0.25", "", "abc" and "!" join
    // to "x-50.50.25abc!".
    std::uintptr_t r = cmd.tzAddInt(H(variable), -5);
    r = cmd.tzAddFlt(r, 0.5);
    r = cmd.tzAddFlt2(r, 0.25f);
    r = cmd.tzAddStrStrict(r, nullptr);
    r = cmd.tzAddStr(r, H(&kConstantAbc));
    r = cmd.tzAddStrStrict(r, "!");
    EXPECT_EQ(Text(variable), "x");
    EXPECT_EQ(cmd.tzCompareStrStrict(r, "x-50.50.25abc!"), 0);
    // The comparison above consumed the temporary, so r must not be used as a string from here on.
    EXPECT_TRUE(IsFree(S(r)));
    EXPECT_EQ(cmd.tzCompareStrStrict(H(variable), nullptr), 1);

    cmd.tzAssignStr(&variable, H(&kConstantAbc));
    // One count is the constant's own and one is the variable's. Assigning the null string below
    // gives the variable's count back and stores an empty string.
    EXPECT_EQ(kConstantAbc.refCount, 2);
    EXPECT_EQ(cmd.tzCompareStr(H(variable), H(Temporary("abd"))), -1);
    cmd.tzAssignStr(&variable, 0);
    EXPECT_EQ(kConstantAbc.refCount, 1);
    EXPECT_EQ(Text(variable), "");
    host::DropStringHolder(variable);
}

TEST_F(StringCommands, ValidatingEntriesDoNothingWithWhatIsNoLiveString) {
    host::StringObject* operand = Temporary("kept");
    host::StringObject* variable = Held("v");
    host::StringObject* released = Temporary("gone");
    cmd.tzKillStr(H(released));
    // Released objects are reused for new strings, so no string may be made before the checks
    // below; it could take this object and make the stale handle live again.
    const std::uintptr_t stale = H(released);
    // An address that belongs to no string object, unlike the stale one, which was a string once.
    const std::uintptr_t random = 0x7ffd12340000;

    EXPECT_EQ(cmd.tzStrToFlt(stale), 0.0);
    EXPECT_EQ(cmd.tzStrToInt(random), 0);
    // One bad operand refuses the whole command: the result is null and the good operand is
    // neither changed nor consumed.
    EXPECT_EQ(cmd.tzAddStr(H(operand), stale), 0u);
    EXPECT_EQ(cmd.tzAddStrStrict(random, "x"), 0u);
    EXPECT_EQ(cmd.tzCompareStr(random, H(operand)), 0);
    EXPECT_EQ(cmd.tzStrToStrStrict(stale), 0u);
    cmd.tzKillStr(random);
    // A refused assignment leaves the variable with its old string, not with an empty one.
    cmd.tzAssignStr(&variable, stale);
    EXPECT_EQ(Text(variable), "v");
    EXPECT_FALSE(IsFree(operand)) << "a refused command consumes nothing";
    EXPECT_TRUE(IsFree(released));

    // Null strings and the image's constants pass.
    std::uintptr_t empty = cmd.tzAddStr(0, 0);
    EXPECT_EQ(Text(S(empty)), "");
    EXPECT_EQ(cmd.tzCompareStr(H(&kConstantAbc), H(Temporary("abc"))), 0);
    cmd.tzKillStr(empty);
    cmd.tzKillStr(H(operand));
    host::DropStringHolder(variable);
}

TEST_F(StringCommands, AStrictCheckOfAReleasedStringEndsTheProgram) {
    // This style starts the test program anew for the child process instead of going on in a bare
    // fork, which matters when threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process. It must exit with code 0 and write a message box to
    // stderr that matches the pattern and names the command that found the bad handle.
    EXPECT_EXIT(
        {
            BoundTable strict(kBindValidating);
            host::StringObject* released = Temporary("gone");
            host::ReleaseStringObject(released);
            strict.Cells().tzAddStr(H(released), 0);
        },
        ::testing::ExitedWithCode(0),
        "caption=\"Debug Error\" icon=error buttons=OK text=\"Error: Invalid tzstrobj handle in function tzAddStr\"");
}

// A command with a text result: it stores a text of the engine heap through its out-pointer.
void Shout(char** out, const char* text) {
    // The joined text is local to this function, so the command hands out a copy on the engine
    // heap, which the string can adopt and free.
    std::string loud = std::string(text) + "!";
    *out = CopyTextToEngineMemory(loud.c_str());
}

TEST_F(StringCommands, ACommandsTextResultBecomesTheLentVariablesText) {
    // The variable starts out holding the constant, which must not be written, so lending its cell
    // has to give the variable an object of its own.
    host::StringObject* variable = &kConstantAbc;
    ++kConstantAbc.refCount;
    // One statement: the variable's cell and its current text are lent to the command.
    auto cell = reinterpret_cast<char**>(cmd.tzStrToStrRefStrict(&variable));
    auto text = reinterpret_cast<const char*>(cmd.tzStrToStrStrict(H(&kConstantAbc)));
    Shout(cell, text);
    // The pointer is noted before the clean, to show below that the string took over this very
    // block instead of copying it.
    char* result = *cell;
    // The first count is for cells lent by reference, the second for plain text views; the
    // statement made one of each.
    cmd.tzStrTmpClean(1, 1);

    EXPECT_EQ(Text(variable), "abc!");
    EXPECT_EQ(variable->body->chars, result);
    EXPECT_EQ(variable->refCount, 1);
    // The variable's count on the constant went back when the variable moved to its own object.
    EXPECT_EQ(kConstantAbc.refCount, 1);
    EXPECT_EQ(LiveStrings(), 1u);
    host::DropStringHolder(variable);
}

TEST_F(StringCommands, BlocksOfTzAllocAreEngineHeapBlocks) {
    // Zero and negative sizes give null instead of a block.
    EXPECT_EQ(cmd.tzAlloc(0), 0u);
    EXPECT_EQ(cmd.tzAlloc(-8), 0u);
    auto* block = reinterpret_cast<char*>(cmd.tzAlloc(64));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'a', 64);
    cmd.Free(block);  // slot 2 of the table
    cmd.tzFree(CopyTextToEngineMemory("a command's text"));

    // A block of tzAlloc stored as a command's text is adopted and later freed by the string.
    host::StringObject* variable = Held("before");
    // The cell is filled from tzAlloc directly, so the test shows that a string adopts such a
    // block as it does a copied text.
    auto cell = reinterpret_cast<char**>(cmd.tzStrToStrRefStrict(&variable));
    *cell = reinterpret_cast<char*>(cmd.tzAlloc(6));
    // Six bytes are the five letters and the terminating zero, by which the clean finds the end of
    // the text.
    std::memcpy(*cell, "after", 6);
    cmd.tzStrTmpClean(1, 0);
    EXPECT_EQ(Text(variable), "after");
    host::DropStringHolder(variable);
}

}  // namespace
}  // namespace orv
