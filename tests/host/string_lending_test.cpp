// Lending strings to commands: text cells that commands fill, plain-text views, lends tied to
// number variables and number slots, and the clean after a statement.

#include "host/compiled/string_lending.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <future>
#include <thread>

#include "gen/commands/compiled.h"
#include "base/engine_memory.h"
#include "programs/toolkit/program.h"
#include "tests/host/string_test_support.h"

// Each test plays the part of a compiled statement: it lends a string or a number variable, lets
// RunCommand act on the cell as a command would, and then ends the statement with
// CleanTempStrings. The first count given to the clean covers lends by reference (text cells,
// number variables and number slots), the second covers plain-text views. What a command stored
// reaches its variable at the clean, so the results are checked after it. The constant below is
// shared by several tests, which check that its counts, text or flags come back unchanged.
ORV_STRING_CONSTANT(kEmptyToLend, "")

namespace orv {
namespace {

using test::Held;
using test::IsFree;
using test::LiveStrings;
using test::Temporary;
using test::Text;

// What a command with a text result does with its text out-pointer.
enum class Command { StoresText, LeavesCell, StoresNull };

// The text is allocated from engine memory because the lent string takes the buffer over instead
// of copying it. For LeavesCell neither condition holds, so the cell keeps what the lend put
// there.
void RunCommand(char** cell, Command what, const char* text = "result") {
    if (what == Command::StoresText) *cell = CopyTextToEngineMemory(text);
    if (what == Command::StoresNull) *cell = nullptr;
}

class StringLending : public test::StringStateTest {};

TEST_F(StringLending, ATextCellTakesTheCommandsTextWithoutACopy) {
    struct Case {
        Command command;
        const char* text;
    };
    // A null in the cell counts as no result: the variable keeps "original", just as when the
    // command leaves the cell alone.
    for (const Case& c : {Case{Command::StoresText, "result"}, Case{Command::LeavesCell, "original"},
                          Case{Command::StoresNull, "original"}}) {
        SCOPED_TRACE(c.text);
        StringObject* variable = Held("original");
        StringObject* lent = variable;
        StringBody* body = variable->body;
        char** cell = LendTextCell(&variable);
        EXPECT_EQ(variable, lent) << "a string that only its variable holds is lent itself";
        EXPECT_EQ(*cell, body->chars) << "the cell holds the body's own buffer";
        RunCommand(cell, c.command);
        // Read before the clean, which ends the lend and resets the view to null.
        char* stored = *cell;

        CleanTempStrings(1, 0);
        EXPECT_EQ(Text(variable), c.text);
        EXPECT_EQ(variable->view, nullptr);
        EXPECT_EQ(variable->refCount, 1);
        if (c.command == Command::StoresText) {
            EXPECT_EQ(variable->body->chars, stored) << "adopted, not copied";
            // Six characters of "result" plus the terminating zero.
            EXPECT_EQ(variable->body->capacity, 7u);
            EXPECT_EQ(variable->body->flags, 0u);
        } else {
            EXPECT_EQ(variable->body, body);
        }
        DropStringHolder(variable);
    }
    EXPECT_EQ(LiveStrings(), 0u);
}

TEST_F(StringLending, AVariableHoldingTheEmptyConstantGetsAnObjectOfItsOwn) {
    StringObject* variable = &kEmptyToLend;
    // The lend takes this count back when it moves the variable to a new object, which is why the
    // constant is expected at 1 again below.
    ++variable->refCount;  // the variable's count
    RunCommand(LendTextCell(&variable), Command::StoresText, "filled");
    EXPECT_NE(variable, &kEmptyToLend);
    EXPECT_EQ(variable->refCount, 1);
    EXPECT_EQ(kEmptyToLend.refCount, 1);
    CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "filled");
    EXPECT_STREQ(kEmptyToLend.body->chars, "");
    EXPECT_EQ(kEmptyToLend.body->refCount, 1);
    DropStringHolder(variable);
}

TEST_F(StringLending, LendingOneVariableTwiceInAStatementGivesTwoCellsAndTheNewestTextWins) {
    StringObject* variable = Held("x");
    StringObject* first = variable;
    char** cell1 = LendTextCell(&variable);
    // The first object already has a lend pending, so the variable moves on to a second object.
    // Both cells stay valid until the clean, but only the second object is still the variable's,
    // so "second" is what it reads afterwards.
    char** cell2 = LendTextCell(&variable);
    EXPECT_NE(cell1, cell2);
    EXPECT_NE(variable, first);
    RunCommand(cell1, Command::StoresText, "first");
    RunCommand(cell2, Command::StoresText, "second");
    CleanTempStrings(2, 0);
    EXPECT_EQ(Text(variable), "second");
    // The object the variable left holds nothing any more: it is released, with its text.
    EXPECT_TRUE(IsFree(first));
    EXPECT_EQ(LiveStrings(), 1u);
    DropStringHolder(variable);
}

TEST_F(StringLending, PlainTextViewsAreReleasedWithTheirTemporaries) {
    StringObject* temporary = Temporary("t");
    EXPECT_EQ(ViewAsTemporaryText(temporary), temporary->body->chars);
    CleanTempStrings(0, 1);
    EXPECT_TRUE(IsFree(temporary));

    // A held string viewed twice: the second view is a new temporary sharing the body; after the
    // clean the held string keeps its view, so a later lend by reference works on a new object.
    StringObject* variable = Held("held");
    StringObject* original = variable;
    const char* view1 = ViewAsTemporaryText(variable);
    const char* view2 = ViewAsTemporaryText(variable);
    EXPECT_EQ(view1, view2);
    // The held string and the temporary made for the second view; both show the same characters
    // because they share one body.
    EXPECT_EQ(LiveStrings(), 2u);
    CleanTempStrings(0, 2);
    EXPECT_EQ(LiveStrings(), 1u);
    EXPECT_EQ(original->view, view1);

    RunCommand(LendTextCell(&variable), Command::StoresText, "new");
    EXPECT_NE(variable, original);
    // Checked before the clean: the original has no pending lend left, so it is freed as soon as
    // the variable moves off it.
    EXPECT_TRUE(IsFree(original)) << "the variable held it alone";
    CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "new");
    DropStringHolder(variable);
}

TEST_F(StringLending, ATemporaryLentByReferenceWithoutANumberDiscardsTheCommandsText) {
    auto cell = reinterpret_cast<char**>(cmd::tzStrStrictToStrRefStrict("abc"));
    EXPECT_STREQ(*cell, "abc");
    RunCommand(cell, Command::StoresText, "discarded");
    CleanTempStrings(1, 0);
    EXPECT_EQ(LiveStrings(), 0u);  // the sanitizer build adds that the text was freed
}

TEST_F(StringLending, NumberVariablesReceiveTheTextsCommandsStore) {
    std::int32_t i = 5;
    auto cell = reinterpret_cast<char**>(cmd::tzIntToStrRefStrict(&i));
    EXPECT_STREQ(*cell, "5");
    // Only the leading number is read back: "123abc" gives 123.
    RunCommand(cell, Command::StoresText, "123abc");
    CleanTempStrings(1, 0);
    EXPECT_EQ(i, 123);

    cell = reinterpret_cast<char**>(cmd::tzIntToStrRefStrict(&i));
    RunCommand(cell, Command::LeavesCell);
    CleanTempStrings(1, 0);
    EXPECT_EQ(i, 123);

    double d = 1.5;
    cell = reinterpret_cast<char**>(cmd::tzFltToStrRefStrict(&d));
    EXPECT_STREQ(*cell, "1.5");
    RunCommand(cell, Command::StoresText, "-2.9");
    float f = 0.25f;
    cell = reinterpret_cast<char**>(cmd::tzFltToStrRefStrict2(&f));
    EXPECT_STREQ(*cell, "0.25");
    RunCommand(cell, Command::StoresText, "0.1");
    // One clean settles both lends, each written back in the type of its own variable, double and
    // float.
    CleanTempStrings(2, 0);
    EXPECT_EQ(d, -2.9);
    EXPECT_EQ(f, 0.1f);

    // By reference: the lent object goes to the out cell; a command replaces its view.
    StringObject* out = nullptr;
    EXPECT_EQ(cmd::tzIntToStrRef(&out, &i), reinterpret_cast<std::uintptr_t>(&out));
    EXPECT_EQ(Text(out), "123");
    // The object's view field serves as the text cell here. The clean releases the object, so out
    // must not be used after it.
    RunCommand(&out->view, Command::StoresText, "-7");
    CleanTempStrings(1, 0);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(LiveStrings(), 0u);
}

TEST_F(StringLending, NumberSlotsGoBackIntoTheirStringsAsIntegerText) {
    const double nan = std::nan("");
    struct Case {
        double slotValue;  // what the command leaves in the slot
        const char* text;
    };
    // The slot value is cut toward zero, not rounded (-2.9 gives "-2", 77.99 gives "77"), held to
    // the 32-bit integer range (3e9 gives "2147483647"), and NaN becomes "0".
    for (const Case& c : {Case{-2.9, "-2"}, Case{77.99, "77"}, Case{3e9, "2147483647"}, Case{-3e9, "-2147483648"},
                          Case{nan, "0"}}) {
        SCOPED_TRACE(c.text);
        StringObject* variable = Held("2.5");
        double slot = 0;
        EXPECT_EQ(cmd::tzStrToFltRef(&slot, &variable), reinterpret_cast<std::uintptr_t>(&slot));
        // The fraction survives on the way into the slot; it is lost only on the way back.
        EXPECT_EQ(slot, 2.5);
        slot = c.slotValue;
        CleanTempStrings(1, 0);
        EXPECT_EQ(Text(variable), c.text);
        EXPECT_EQ(variable->refCount, 1);
        DropStringHolder(variable);
    }

    StringObject* variable = Held("41 apples");
    std::int32_t slot = 0;
    cmd::tzStrToIntRef(&slot, &variable);
    EXPECT_EQ(slot, 41);
    CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "41") << "written back even when the command left the slot alone";

    float single = 0;
    cmd::tzStrToFltRef2(&single, &variable);
    single = -7.9f;
    CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "-7");
    DropStringHolder(variable);
}

TEST_F(StringLending, ACleanPassesOverTheLendsOfOtherThreadsObjects) {
    StringObject* theirs = nullptr;
    // The promises fix the order: the other thread lends first, this thread cleans and checks, and
    // only then does the other thread clean its own lend.
    std::promise<void> lent, cleanNow;
    std::thread other([&] {
        theirs = Temporary("theirs");
        ViewAsTemporaryText(theirs);
        lent.set_value();
        cleanNow.get_future().wait();
        CleanTempStrings(0, 1);
    });
    lent.get_future().wait();
    StringObject* mine = Temporary("mine");
    ViewAsTemporaryText(mine);
    ViewAsTemporaryText(&kEmptyToLend);  // constants belong to every thread

    // Three is the number of views pending over both threads. The two made here end, while the
    // other thread's stays until its owner cleans.
    CleanTempStrings(0, 3);
    EXPECT_TRUE(IsFree(mine));
    EXPECT_FALSE(IsFree(theirs));
    EXPECT_EQ(kEmptyToLend.flags, 0u);
    cleanNow.set_value();
    other.join();
    EXPECT_TRUE(IsFree(theirs));
}

TEST_F(StringLending, ReleasingALentTemporaryWaitsForItsClean) {
    StringObject* spare = Temporary("spare");
    StringObject* temporary = Temporary("pending");
    const char* view = ViewAsTemporaryText(temporary);
    // The pending view keeps the object and its characters alive, so this release takes effect
    // only at the clean.
    ReleaseStringObject(temporary);
    ReleaseStringObject(spare);
    EXPECT_FALSE(IsFree(temporary));
    StringObject* next = Temporary("next");
    EXPECT_EQ(next, spare) << "only the spare object is in the free list";
    EXPECT_STREQ(view, "pending");
    CleanTempStrings(0, 1);
    EXPECT_TRUE(IsFree(temporary));
    EXPECT_FALSE(IsFree(next));
    // This one was never lent, so no clean would release it.
    ReleaseStringObject(next);
}

TEST_F(StringLending, CountsBeyondThePendingLendsStopAtTheOldest) {
    StringObject* temporary = Temporary("only");
    ViewAsTemporaryText(temporary);
    // Negative counts clean nothing.
    CleanTempStrings(-1, -1);
    EXPECT_FALSE(IsFree(temporary));
    // Four of each kind are asked for while a single view is pending; the clean ends that one and
    // stops.
    CleanTempStrings(4, 4);
    EXPECT_TRUE(IsFree(temporary));
}

}  // namespace
}  // namespace orv
