// Lending strings to commands: text cells that commands fill, plain-text views, lends tied to
// number variables and number slots, and the clean after a statement.

#include "host/compiled/string_lending.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <string>
#include <thread>

#include "base/engine_memory.h"
#include "gen/commands/compiled.h"
#include "programs/toolkit/program.h"
#include "tests/host/compiled/string_test_support.h"

// An empty constant of the image, lent by two tests. Its own count of 1 and its empty text must
// survive both.
ORV_STRING_CONSTANT(kEmptyToLend, "")

namespace orv {

using namespace orv::host;
namespace {

using test::Held;
using test::IsFree;
using test::LiveStrings;
using test::Temporary;
using test::Text;

// What a command with a text result does with its text out-pointer.
enum class Command { StoresText, LeavesCell, StoresNull };

// LeavesCell matches neither test, so the cell keeps the text that was lent. The copy on the
// engine heap passes to whoever cleans the lend.
void RunCommand(char** cell, Command what, const char* text = "result") {
    if (what == Command::StoresText) *cell = CopyTextToEngineMemory(text);
    if (what == Command::StoresNull) *cell = nullptr;
}

class StringLending : public test::StringStateTest {};

// The cell is the lent object's own view pointer, so the clean can tell by its value what the
// command did. A new pointer is adopted as the text; an unchanged one and null leave the string as
// it was.
TEST_F(StringLending, ATextCellTakesTheCommandsTextWithoutACopy) {
    struct Case {
        Command command;
        const char* text;
    };
    for (const Case& c : {Case{Command::StoresText, "result"}, Case{Command::LeavesCell, "original"},
                          Case{Command::StoresNull, "original"}}) {
        SCOPED_TRACE(c.text);
        host::StringObject* variable = Held("original");
        // This second pointer shows whether the lend moved the variable to another object.
        host::StringObject* lent = variable;
        host::StringBody* body = variable->body;
        char** cell = host::LendTextCell(&variable);
        EXPECT_EQ(variable, lent) << "a string that only its variable holds is lent itself";
        EXPECT_EQ(*cell, body->chars) << "the cell holds the body's own buffer";
        RunCommand(cell, c.command);
        // The stored pointer must be read before the clean, which sets the view back to null.
        char* stored = *cell;

        host::CleanTempStrings(1, 0);
        EXPECT_EQ(Text(variable), c.text);
        EXPECT_EQ(variable->view, nullptr);
        EXPECT_EQ(variable->refCount, 1);
        if (c.command == Command::StoresText) {
            EXPECT_EQ(variable->body->chars, stored) << "adopted, not copied";
            // The adopted body is as large as its text: six letters and the zero. Its flags are 0
            // because a buffer of that size belongs to no pool class.
            EXPECT_EQ(variable->body->capacity, 7u);
            EXPECT_EQ(variable->body->flags, 0u);
        } else {
            EXPECT_EQ(variable->body, body);
        }
        host::DropStringHolder(variable);
    }
    EXPECT_EQ(LiveStrings(), 0u);
}

TEST_F(StringLending, AVariableHoldingTheEmptyConstantGetsAnObjectOfItsOwn) {
    host::StringObject* variable = &kEmptyToLend;
    // Constants start with a count of 1 of their own. The variable adds its count, which the lend
    // gives back when it moves the variable away.
    ++variable->refCount;  // the variable's count
    RunCommand(host::LendTextCell(&variable), Command::StoresText, "filled");
    EXPECT_NE(variable, &kEmptyToLend);
    EXPECT_EQ(variable->refCount, 1);
    EXPECT_EQ(kEmptyToLend.refCount, 1);
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "filled");
    EXPECT_STREQ(kEmptyToLend.body->chars, "");
    // The new object must not share the constant's body either, or the command's text would end up
    // in the constant.
    EXPECT_EQ(kEmptyToLend.body->refCount, 1);
    host::DropStringHolder(variable);
}

TEST_F(StringLending, LendingOneVariableTwiceInAStatementGivesTwoCellsAndTheNewestTextWins) {
    host::StringObject* variable = Held("x");
    host::StringObject* first = variable;
    char** cell1 = host::LendTextCell(&variable);
    // The variable's object is already lent through cell1, so this lend moves the variable to a
    // new object with a cell of its own.
    char** cell2 = LendTextCell(&variable);
    EXPECT_NE(cell1, cell2);
    EXPECT_NE(variable, first);
    RunCommand(cell1, Command::StoresText, "first");
    RunCommand(cell2, Command::StoresText, "second");
    // Both lends are cleaned by one call. The first text goes to the object the variable has left,
    // the second to the one it now holds.
    host::CleanTempStrings(2, 0);
    EXPECT_EQ(Text(variable), "second");
    // The object the variable left holds nothing any more: it is released, with its text.
    EXPECT_TRUE(IsFree(first));
    EXPECT_EQ(LiveStrings(), 1u);
    host::DropStringHolder(variable);
}

TEST_F(StringLending, PlainTextViewsAreReleasedWithTheirTemporaries) {
    host::StringObject* temporary = Temporary("t");
    // The view is the body's own buffer, so it is valid only as long as that body lives, here
    // until the clean.
    EXPECT_EQ(host::ViewAsTemporaryText(temporary), temporary->body->chars);
    host::CleanTempStrings(0, 1);
    EXPECT_TRUE(IsFree(temporary));

    // A held string viewed twice: the second view is a new temporary sharing the body; after the
    // clean the held string keeps its view, so a later lend by reference works on a new object.
    host::StringObject* variable = Held("held");
    host::StringObject* original = variable;
    // The first view is tied to the held object itself. That object can carry one view, so the
    // next one needs a further object.
    const char* view1 = host::ViewAsTemporaryText(variable);
    const char* view2 = host::ViewAsTemporaryText(variable);
    EXPECT_EQ(view1, view2);
    // The held string and the temporary made for the second view; the clean releases the temporary
    // alone.
    EXPECT_EQ(LiveStrings(), 2u);
    host::CleanTempStrings(0, 2);
    EXPECT_EQ(LiveStrings(), 1u);
    EXPECT_EQ(original->view, view1);

    // The held object still has its view from before, which keeps it from being lent by reference.
    // The variable gets a new object, and the old one is released at once, since its view is no
    // longer pending.
    RunCommand(host::LendTextCell(&variable), Command::StoresText, "new");
    EXPECT_NE(variable, original);
    EXPECT_TRUE(IsFree(original)) << "the variable held it alone";
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "new");
    host::DropStringHolder(variable);
}

TEST_F(StringLending, ATemporaryLentByReferenceWithoutANumberDiscardsTheCommandsText) {
    // The temporary is made for this call and tied to neither a variable nor a number, so the
    // clean has nowhere to deliver the text.
    auto cell = reinterpret_cast<char**>(cmd::tzStrStrictToStrRefStrict("abc"));
    EXPECT_STREQ(*cell, "abc");
    RunCommand(cell, Command::StoresText, "discarded");
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(LiveStrings(), 0u);  // the sanitizer build adds that the text was freed
}

TEST_F(StringLending, NumberVariablesReceiveTheTextsCommandsStore) {
    // The number is lent as a temporary string of its text. At the clean the stored text is parsed
    // back into the number, so "123abc" gives 123.
    std::int32_t i = 5;
    auto cell = reinterpret_cast<char**>(cmd::tzIntToStrRefStrict(&i));
    EXPECT_STREQ(*cell, "5");
    RunCommand(cell, Command::StoresText, "123abc");
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(i, 123);

    // A command that leaves the cell alone leaves the number as it was.
    cell = reinterpret_cast<char**>(cmd::tzIntToStrRefStrict(&i));
    RunCommand(cell, Command::LeavesCell);
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(i, 123);

    double d = 1.5;
    cell = reinterpret_cast<char**>(cmd::tzFltToStrRefStrict(&d));
    EXPECT_STREQ(*cell, "1.5");
    RunCommand(cell, Command::StoresText, "-2.9");
    float f = 0.25f;
    cell = reinterpret_cast<char**>(cmd::tzFltToStrRefStrict2(&f));
    EXPECT_STREQ(*cell, "0.25");
    RunCommand(cell, Command::StoresText, "0.1");
    // Two lends of different number types are pending at once, and each has to reach its own
    // variable.
    host::CleanTempStrings(2, 0);
    EXPECT_EQ(d, -2.9);
    EXPECT_EQ(f, 0.1f);

    // By reference: the lent object goes to the out cell; a command replaces its view.
    host::StringObject* out = nullptr;
    EXPECT_EQ(cmd::tzIntToStrRef(&out, &i), reinterpret_cast<std::uintptr_t>(&out));
    EXPECT_EQ(Text(out), "123");
    // The view field of the lent object is itself the cell, so a command that gets the object can
    // store its text there.
    RunCommand(&out->view, Command::StoresText, "-7");
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(LiveStrings(), 0u);
}

// A string is lent as a number through a slot of the caller, and the clean writes the slot back as
// integer text even when the slot is a double. So 77.99 becomes "77", 3e9 is clamped to 2147483647
// and NaN gives "0".
TEST_F(StringLending, NumberSlotsGoBackIntoTheirStringsAsIntegerText) {
    const double nan = std::nan("");
    struct Case {
        double slotValue;  // what the command leaves in the slot
        const char* text;
    };
    for (const Case& c :
         {Case{-2.9, "-2"}, Case{77.99, "77"}, Case{3e9, "2147483647"}, Case{-3e9, "-2147483648"}, Case{nan, "0"}}) {
        SCOPED_TRACE(c.text);
        host::StringObject* variable = Held("2.5");
        double slot = 0;
        EXPECT_EQ(cmd::tzStrToFltRef(&slot, &variable), reinterpret_cast<std::uintptr_t>(&slot));
        // The slot is filled with the string's full number, fraction included; the fraction is
        // lost only on the way back.
        EXPECT_EQ(slot, 2.5);
        slot = c.slotValue;
        host::CleanTempStrings(1, 0);
        EXPECT_EQ(Text(variable), c.text);
        EXPECT_EQ(variable->refCount, 1);
        host::DropStringHolder(variable);
    }

    // The slot gets the leading number, 41. The clean then replaces the whole text, so " apples"
    // is gone.
    host::StringObject* variable = Held("41 apples");
    std::int32_t slot = 0;
    cmd::tzStrToIntRef(&slot, &variable);
    EXPECT_EQ(slot, 41);
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "41") << "written back even when the command left the slot alone";

    float single = 0;
    cmd::tzStrToFltRef2(&single, &variable);
    single = -7.9f;
    host::CleanTempStrings(1, 0);
    EXPECT_EQ(Text(variable), "-7");
    host::DropStringHolder(variable);
}

TEST_F(StringLending, ACleanPassesOverTheLendsOfOtherThreadsObjects) {
    host::StringObject* theirs = nullptr;
    // Two promises fix the order: the other thread lends first, this thread lends and cleans, and
    // only then does the other thread clean its own lend.
    std::promise<void> lent, cleanNow;
    std::thread other([&] {
        // The pointer is written before the first promise is set and read here after the wait, so
        // the two threads do not race for it.
        theirs = Temporary("theirs");
        host::ViewAsTemporaryText(theirs);
        lent.set_value();
        cleanNow.get_future().wait();
        host::CleanTempStrings(0, 1);
    });
    lent.get_future().wait();
    host::StringObject* mine = Temporary("mine");
    host::ViewAsTemporaryText(mine);
    ViewAsTemporaryText(&kEmptyToLend);  // constants belong to every thread

    // Three views are pending, one of them the other thread's, so the count spans them all, yet
    // only the two that this thread may clean are finished.
    host::CleanTempStrings(0, 3);
    EXPECT_TRUE(IsFree(mine));
    EXPECT_FALSE(IsFree(theirs));
    EXPECT_EQ(kEmptyToLend.flags, 0u);
    // The other thread may go on only after the checks above, or its own clean could release the
    // string too early.
    cleanNow.set_value();
    other.join();
    EXPECT_TRUE(IsFree(theirs));
}

TEST_F(StringLending, ReleasingALentTemporaryWaitsForItsClean) {
    // The spare object shows what the free list holds: it is released after the pending one, and
    // the next string takes it.
    host::StringObject* spare = Temporary("spare");
    host::StringObject* temporary = Temporary("pending");
    const char* view = host::ViewAsTemporaryText(temporary);
    // The string still has a pending view, so the release must not put it in the free list yet. If
    // it did, a new string could overwrite the text the command is still reading.
    host::ReleaseStringObject(temporary);
    ReleaseStringObject(spare);
    EXPECT_FALSE(IsFree(temporary));
    host::StringObject* next = Temporary("next");
    EXPECT_EQ(next, spare) << "only the spare object is in the free list";
    EXPECT_STREQ(view, "pending");
    // The clean finishes the release that was put off.
    host::CleanTempStrings(0, 1);
    EXPECT_TRUE(IsFree(temporary));
    EXPECT_FALSE(IsFree(next));
    host::ReleaseStringObject(next);
}

TEST_F(StringLending, CountsBeyondThePendingLendsStopAtTheOldest) {
    host::StringObject* temporary = Temporary("only");
    host::ViewAsTemporaryText(temporary);
    // Negative counts clean nothing, so the view stays pending.
    host::CleanTempStrings(-1, -1);
    EXPECT_FALSE(IsFree(temporary));
    // Only one view is pending, so a count of 4 runs out of lends and has to stop there.
    host::CleanTempStrings(4, 4);
    EXPECT_TRUE(IsFree(temporary));
}

}  // namespace
}  // namespace orv
