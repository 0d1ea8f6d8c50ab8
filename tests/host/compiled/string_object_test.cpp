// String objects and bodies: capacity classes and pools, append in place or into a new body,
// copy-on-write sharing, assignment counts, comparison, constants of the image, running out of
// memory, and the shutdown.

#include "host/compiled/string_object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/engine_memory.h"
#include "gen/commands/compiled.h"
#include "host/app/state/host_state.h"
#include "host/compiled/string_lending.h"
#include "host/image/program_image.h"
#include "programs/toolkit/program.h"
#include "tests/host/compiled/string_test_support.h"

// Two constants laid out by the macro at compile time. The second has quotes, a backslash and an
// "n", to show that the macro keeps such characters as they are.
ORV_STRING_CONSTANT(kConstantWord, "const")
ORV_STRING_CONSTANT(kConstantQuote, "say \"hi\"\\n")

namespace orv {

using namespace orv::host;
namespace {

using test::CountNodes;
using test::Held;
using test::IsFree;
using test::LiveStrings;
using test::Temporary;
using test::Text;

// Strings that a test leaves behind are no error in themselves; several tests below end while
// theirs are still held.
class StringObjects : public test::StringStateTest {};

TEST_F(StringObjects, BodiesTakeTheCapacityOfTheirSizeClass) {
    struct Case {
        std::uint32_t length;
        std::uint32_t capacity;
        std::uint32_t sizeClass;  // 4: unpooled
    };
    // The cases sit at the edges of the classes. The expected capacities follow one rule: a new
    // body needs its length plus 2, so 6 characters fit 8 and 7 already take 64. Past 4096 the sum
    // is rounded up to a multiple of 8: 4095 + 2 = 4097 gives 4104.
    for (const Case& c : {Case{0, 8, 0}, Case{6, 8, 0}, Case{7, 64, 1}, Case{62, 64, 1}, Case{63, 512, 2},
                          Case{510, 512, 2}, Case{511, 4096, 3}, Case{4094, 4096, 3}, Case{4095, 4104, 4},
                          Case{4096, 4104, 4}, Case{4103, 4112, 4}, Case{10000, 10008, 4}}) {
        SCOPED_TRACE(c.length);
        host::BodySize size = host::BodySizeForLength(c.length);
        EXPECT_EQ(size.capacity, c.capacity);
        EXPECT_EQ(size.sizeClass, c.sizeClass);

        host::StringObject* s = Temporary(std::string(c.length, 'x'));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->body->capacity, c.capacity);
        EXPECT_EQ(s->body->length, c.length);
        EXPECT_EQ(s->body->chars[c.length], 0);
        EXPECT_EQ((s->body->flags & host::kBodyPooledClass) != 0, c.sizeClass < 4);
        // An unpooled body belongs to no class, so its class field is not looked at.
        if (c.sizeClass < 4) {
            EXPECT_EQ(s->body->sizeClass, c.sizeClass);
        }
        // A new string starts as a temporary: no variable counts it, while its body is counted
        // once, by the object itself.
        EXPECT_EQ(s->refCount, 0);
        EXPECT_EQ(s->body->refCount, 1);
        EXPECT_EQ(s->tag, host::HandleType::TzStrObj);
        EXPECT_EQ(s->self, reinterpret_cast<std::uintptr_t>(s));
        // A record counts as live while its tag and its own address are in place. The release must
        // end that, or a stale handle would still pass as a string.
        EXPECT_TRUE(host::IsLiveRecord(s->self, host::HandleType::TzStrObj));
        host::ReleaseStringObject(s);
        EXPECT_FALSE(host::IsLiveRecord(reinterpret_cast<std::uintptr_t>(s), host::HandleType::TzStrObj));
    }
}

TEST_F(StringObjects, FreedObjectsAndPooledBodiesAreReusedWithTheirBuffers) {
    // Five characters take a body of 8, the smallest class, whose pool is list 0.
    host::StringObject* first = Temporary("abcde");
    host::StringBody* body = first->body;
    char* buffer = body->chars;
    host::ReleaseStringObject(first);
    EXPECT_TRUE(IsFree(first));
    // The object and its body go back separately. The body keeps its buffer in the pool, so the
    // next string of that class needs no allocation.
    EXPECT_NE(body->flags & host::kBodyInFreePool, 0u);
    EXPECT_EQ(CountNodes(Strings().classFree[0]), 1u);

    host::StringObject* second = Temporary("xy");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->body, body);
    EXPECT_EQ(second->body->chars, buffer);
    EXPECT_EQ(Text(second), "xy");
    // Flags left over from the first life of the object would give the new string a state it does
    // not have, so they must be cleared.
    EXPECT_EQ(second->flags, 0u);
    EXPECT_EQ(CountNodes(Strings().classFree[0]), 0u);

    // An unpooled body is freed, not pooled.
    ReleaseStringObject(Temporary(std::string(5000, 'y')));
    EXPECT_EQ(CountNodes(Strings().pooledBodies), 0u);
    host::ReleaseStringObject(second);
}

// Appends a text as compiled code does: a zero-terminated text, which the command measures itself.
host::StringObject* AddZeroTerminated(host::StringObject* first, const char* text) {
    // The compiled command takes a handle and returns one, hence the casts in both directions.
    return reinterpret_cast<host::StringObject*>(cmd::tzAddStrStrict(reinterpret_cast<std::uintptr_t>(first), text));
}

// Each case runs with the text's length given and as a zero-terminated text, which an unshared
// temporary with room takes in place, measuring it while copying.
TEST_F(StringObjects, AppendExtendsAnUnsharedTemporaryInPlaceAndCopiesOtherwise) {
    // sameObject tells whether the result is the first operand itself, sameBody whether the
    // characters stay in the same buffer. They differ when a temporary moves to a larger body and
    // when a new object shares a held one's body.
    struct Case {
        std::string first;
        bool held;
        std::string second;
        bool sameObject;
        bool sameBody;
    };
    // An append in place needs room for the text and its zero only, one less than a new body asks
    // for. "abcdefgh" has 8 characters and a body of 64: 55 more make 63 and fit, 56 more make 64
    // and do not. The last case reaches 64 as well, as 47 + 17.
    const Case cases[] = {
        {"abc", false, "de", true, true},
        {"abcdef", false, "g", true, true},    // 7 characters still fit 8
        {"abcdef", false, "gh", true, false},  // 8 do not
        {"abc", false, "", true, true},
        {"abc", true, "de", false, false},
        {"abc", true, "", false, true},                          // shares the held body
        {"abcdefgh", false, std::string(30, 'x'), true, true},   // a longer text with room: body of 64
        {"abcdefgh", false, std::string(55, 'x'), true, true},   // 63 characters fill the 64 exactly
        {"abcdefgh", false, std::string(56, 'x'), true, false},  // 64 do not
        {"abcdefgh", false, std::string(16, 'x'), true, true},
        {std::string(47, 'a'), false, std::string(17, 'x'), true, false},
    };
    for (bool zeroTerminated : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (zeroTerminated ? "zero-terminated: " : "with length: ") << c.first
                                              << (c.held ? " (held) + " : " + ") << c.second);
            host::StringObject* first = c.held ? Held(c.first) : Temporary(c.first);
            // The address is kept because the append may replace the body. For a temporary that
            // grew, the old body may be gone by then, so only its address is compared.
            host::StringBody* body = first->body;
            host::StringObject* result =
                zeroTerminated
                    ? AddZeroTerminated(first, c.second.c_str())
                    : host::AppendTextToString(first, c.second.data(), static_cast<std::uint32_t>(c.second.size()));
            EXPECT_EQ(result == first, c.sameObject);
            EXPECT_EQ(result->body == body, c.sameBody);
            EXPECT_EQ(Text(result), c.first + c.second);
            // Measuring the buffer from outside checks the terminating zero, which the stored
            // length alone would not show.
            EXPECT_EQ(std::strlen(host::StringChars(result)), c.first.size() + c.second.size()) << "terminated";
            EXPECT_EQ(result->refCount, 0);
            if (c.held) {
                EXPECT_EQ(Text(first), c.first);
                EXPECT_EQ(first->refCount, 1);
                // Appending the empty text to a held string shares its body, which then has two
                // holders; otherwise the held string remains the only one.
                EXPECT_EQ(body->refCount, c.sameBody ? 2 : 1);
                host::ReleaseStringObject(first);
            }
            host::ReleaseStringObject(result);
        }
    }
}

// The source lies in the buffer that is written to, and its terminating zero is the first byte to
// be overwritten. A copy that looks for the end while writing would run on. With "bcd" the result
// has 7 characters and fits the body of 8; the full "abcd" makes 8 and needs a new body.
TEST_F(StringObjects, AStringsOwnCharactersAppendedToItAreReadBeforeTheyAreOverwritten) {
    for (std::size_t from : {0u, 1u, 3u, 4u}) {  // all of it, the last three, the last, none
        SCOPED_TRACE(from);
        host::StringObject* s = Temporary("abcd");
        host::StringObject* result = AddZeroTerminated(s, host::StringChars(s) + from);
        EXPECT_EQ(Text(result), "abcd" + std::string("abcd").substr(from));
        host::ReleaseStringObject(result);
    }
}

TEST_F(StringObjects, AppendingStringObjectsConsumesTemporaryOperands) {
    host::StringObject* held = Held("left");
    host::StringObject* temporary = Temporary("right");
    // The held left operand is only read, so the result is a new object; the temporary on the
    // right is used up.
    host::StringObject* result = host::AppendStringObject(held, temporary);
    EXPECT_EQ(Text(result), "leftright");
    EXPECT_TRUE(IsFree(temporary));
    EXPECT_FALSE(IsFree(held));

    // A temporary appended to itself doubles in place and stays alive.
    host::StringObject* twice = host::AppendStringObject(result, result);
    EXPECT_EQ(twice, result);
    EXPECT_EQ(Text(twice), "leftrightleftright");

    // Null operands read as the empty text.
    host::StringObject* fromNull = AppendStringObject(nullptr, Temporary("x"));
    EXPECT_EQ(Text(fromNull), "x");
    // A temporary with a null string appended is returned as it is, with no new object.
    EXPECT_EQ(host::AppendStringObject(fromNull, nullptr), fromNull);
    // The three are the held string, the doubled one and fromNull.
    EXPECT_EQ(LiveStrings(), 3u);
}

TEST_F(StringObjects, ASharedBodyIsCopiedBeforeItIsWritten) {
    host::StringObject* a = Held("shared");
    // Appending nothing to a held string yields a temporary on the same body, which costs no copy
    // of the text.
    host::StringObject* b = host::AppendStringObject(a, nullptr);  // a temporary sharing a's body
    ASSERT_NE(b, a);
    ASSERT_EQ(b->body, a->body);
    EXPECT_EQ(a->body->refCount, 2);

    // The object b is an unshared temporary and may be changed in place, but its body is shared.
    // So b keeps its identity and gets a new body, and a keeps the old one.
    host::StringObject* c = host::AppendTextToString(b, "!", 1);
    EXPECT_EQ(c, b);
    EXPECT_NE(b->body, a->body);
    EXPECT_EQ(Text(a), "shared");
    EXPECT_EQ(Text(b), "shared!");
    EXPECT_EQ(a->body->refCount, 1);
}

TEST_F(StringObjects, AppendingPieceByPieceCopiesTheTextOnlyAFewTimes) {
    // Growth by the exact-fit rule would take a new body every 8 characters past 4096 and copy the
    // whole text each time; growing by half again keeps the number of copies logarithmic.
    host::StringObject* s = Temporary("");
    // The body's address serves as the mark of a copy: when it changes, the text has moved to a
    // new buffer.
    host::StringBody* body = s->body;
    int newBodies = 0;
    for (int i = 0; i < 200000; ++i) {
        s = host::AppendTextToString(s, "z", 1);
        if (s->body != body) ++newBodies, body = s->body;
    }
    EXPECT_EQ(host::StringLength(s), 200000u);
    // From a capacity of 8 the body passes 64, 512 and 4096, and growing by half from there
    // reaches 200000 after about ten more steps. The limit of 20 leaves some slack.
    EXPECT_LE(newBodies, 20);
    host::ReleaseStringObject(s);
}

TEST_F(StringObjects, ComparisonOrdersOnlyTextsOfEqualLength) {
    struct Case {
        const char* a;
        const char* b;
        int sign;  // the result's sign; 2: exactly 1
    };
    // Unequal lengths give 1 in either order, even for "b" against "abc", so the result is no
    // sorting order between such texts. Texts of equal length compare by unsigned bytes: 0xff is
    // 255 and comes after "a".
    for (const Case& c : {Case{"abc", "abcd", 2}, Case{"abcd", "abc", 2}, Case{"b", "abc", 2}, Case{"abc", "abd", -1},
                          Case{"abd", "abc", 1}, Case{"abc", "abc", 0}, Case{"", "", 0}, Case{"\xff", "a", 1}}) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        std::int32_t order = host::CompareStringObjects(Temporary(c.a), Temporary(c.b));
        if (c.sign == 2)
            EXPECT_EQ(order, 1);
        else
            EXPECT_EQ((order > 0) - (order < 0), c.sign);
        // The same pair goes through the comparison with a plain text, which must agree. It leaves
        // its held operand alive, one for each of the eight cases.
        EXPECT_EQ(host::CompareStringWithText(Held(c.a), c.b, static_cast<std::uint32_t>(std::strlen(c.b))), order);
    }
    // The temporaries are released; the held strings stay.
    EXPECT_EQ(LiveStrings(), 8u);

    // One temporary as both operands must be released once, not twice.
    host::StringObject* self = Temporary("same");
    EXPECT_EQ(host::CompareStringObjects(self, self), 0);
    EXPECT_TRUE(IsFree(self));
    // A null operand reads as the empty text and so equals an empty string.
    EXPECT_EQ(host::CompareStringObjects(nullptr, Temporary("")), 0);
}

TEST_F(StringObjects, AssignmentMovesOneCountFromTheOldObjectToTheNew) {
    host::StringObject* a = Temporary("a");
    host::StringObject* variable = nullptr;
    // The variable becomes the first holder and turns the temporary into a held string.
    host::AssignStringObject(&variable, a);
    EXPECT_EQ(a->refCount, 1);
    // Releasing the old value before counting the new one would free the object here, since both
    // are the same and its count is 1.
    AssignStringObject(&variable, a);
    EXPECT_EQ(a->refCount, 1) << "assigning a variable its own object changes no count";

    host::StringObject* other = nullptr;
    AssignStringObject(&other, a);
    EXPECT_EQ(a->refCount, 2);
    host::StringObject* b = Temporary("b");
    host::AssignStringObject(&variable, b);
    EXPECT_EQ(a->refCount, 1);
    // This variable was the last holder of a, because the other one moved to b above.
    host::AssignStringObject(&other, b);
    EXPECT_TRUE(IsFree(a)) << "the last holder's count releases the object";
    EXPECT_EQ(b->refCount, 2);

    // A null source stores a new empty string.
    AssignStringObject(&other, nullptr);
    EXPECT_EQ(Text(other), "");
    EXPECT_EQ(other->refCount, 1);
    // The count that the variable gave up is gone; the one left belongs to the first variable.
    EXPECT_EQ(b->refCount, 1);
}

// A constant is an ordinary string object with a count of 1 of its own and owner thread 0, so code
// that reads strings needs no special case for it. Code that releases or writes must leave it
// alone.
TEST_F(StringObjects, ImageConstantsHaveTheRuntimeLayoutAndAreNeverReleasedOrWritten) {
    host::StringObject& c = kConstantWord;
    ASSERT_EQ(c.tag, host::HandleType::TzStrObj);
    EXPECT_EQ(c.self, reinterpret_cast<std::uintptr_t>(&c));
    EXPECT_EQ(c.refCount, 1);
    EXPECT_EQ(c.ownerThread, 0u);
    EXPECT_EQ(c.lendNode.owner, &c);
    EXPECT_EQ(c.body->refCount, 1);
    EXPECT_EQ(c.body->length, 5u);
    // The capacity is exact, five letters and the zero, so there is no room to append in place.
    EXPECT_EQ(c.body->capacity, 6u);
    EXPECT_EQ(c.body->flags, 0u);
    EXPECT_STREQ(c.body->chars, "const");
    EXPECT_EQ(Text(&kConstantQuote), "say \"hi\"\\n");

    // Neither call may lower the count, although a count of 1 would otherwise mean that the last
    // holder is leaving.
    host::ReleaseStringObject(&c);
    host::DropStringHolder(&c);
    EXPECT_EQ(c.refCount, 1);
    EXPECT_FALSE(IsFree(&c));

    // The constant counts as held, so the append goes to a new object with a body of its own.
    host::StringObject* joined = host::AppendTextToString(&c, "ant", 3);
    EXPECT_NE(joined, &c);
    EXPECT_EQ(Text(joined), "constant");
    EXPECT_STREQ(c.body->chars, "const");

    // A variable whose constant was never counted (a fresh field) drops it without releasing it.
    host::StringObject* field = &c;
    host::AssignStringObject(&field, joined);
    EXPECT_EQ(c.refCount, 1);
    EXPECT_EQ(c.body->refCount, 1);
    host::DropStringHolder(field);
}

TEST_F(StringObjects, TextsBeyondTheLengthLimitStopTheProgramAsOutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so the full stops are escaped.
    const char* expected =
        "caption=\"Debug Error\" icon=error buttons=OK text=\"Out of memory\\. Program will now close\\.\"";
    // The length is refused before the text is read, so a one-letter text can stand for an
    // oversized one.
    EXPECT_EXIT(host::MakeStringObjectFromText("x", host::kMaxStringLength + 1), ::testing::ExitedWithCode(0),
                expected);
    // The stored text has 3 characters, and 3 + (limit - 2) is one more than the limit. The added
    // length alone is within it, so the sum has to be checked.
    EXPECT_EXIT(
        {
            host::StringObject* s = Temporary("abc");
            // Only the lengths are looked at: the text is never read.
            host::AppendTextToString(s, "x", host::kMaxStringLength - 2);
        },
        ::testing::ExitedWithCode(0), expected);
}

TEST_F(StringObjects, InsideACallbackAnOperationThatRanOutOfMemoryGivesUp) {
    host::CreateCallbackSlot();
    // Inside a callback the program is not ended: the operation shows its box and returns null, so
    // the caller goes on and must expect a null string.
    ASSERT_TRUE(host::TryEnterCallback());
    testing::internal::CaptureStderr();
    host::StringObject* made = host::MakeStringObjectFromText("x", host::kMaxStringLength + 1);
    host::StringObject* temporary = Temporary("abc");
    host::StringObject* appended = host::AppendTextToString(temporary, "x", host::kMaxStringLength);
    // The capture ends and the callback is left before the checks, so that a failing check cannot
    // leave stderr redirected or the callback entered.
    std::string box = testing::internal::GetCapturedStderr();
    host::LeaveCallback();
    host::FreeCallbackSlot();
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(appended, nullptr);
    EXPECT_TRUE(IsFree(temporary)) << "the consumed operand is not lost";
    EXPECT_NE(box.find("Out of memory. Program will now close."), std::string::npos) << box;
    EXPECT_EQ(LiveStrings(), 0u);
}

TEST_F(StringObjects, ShutdownFreesEveryObjectBodyAndPendingLendAndClosesTheErrorChannel) {
    std::FILE* channel = std::tmpfile();
    ASSERT_NE(channel, nullptr);
    // The channel is handed over with the bound program, and the shutdown closes it, so the test
    // must not close the file itself.
    host::BoundProgram program;
    program.errorChannel = channel;
    host::SetBoundProgram(program);

    // The strings are set up in different states: held with an unpooled body of over 4096 bytes,
    // released into the pools, lent by reference with a text that was not adopted, and viewed both
    // as held and as temporary.
    host::StringObject* held = Held(std::string(5000, 'h'));
    host::ReleaseStringObject(Temporary("pooled"));
    host::StringObject* variable = Held("lent");
    char** cell = host::LendTextCell(&variable);
    *cell = CopyTextToEngineMemory("never adopted");  // the statement's clean never comes
    host::ViewAsTemporaryText(held);
    ViewAsTemporaryText(Temporary("viewed"));

    // The string pointers above are dangling after this call and must not be used again.
    host::ShutdownCompiledObjects();
    // The pointer is set to null along with the closing, so later code cannot write to a closed
    // file.
    EXPECT_EQ(host::GetBoundProgram().errorChannel, nullptr);
    host::SetBoundProgram(host::BoundProgram{});
    // The fixture checks that nothing is left.
}

}  // namespace
}  // namespace orv
