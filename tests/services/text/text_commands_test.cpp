// The text commands and the hexadecimal and binary conversions called through a bound command
// table, as compiled code calls them: text results come back through the result cell, in a block
// that the caller frees through the table's free function.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "gen/client_commands.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using namespace orv::host;
namespace {

// What a result cell holds when the command stored no text.
const std::string kUnchanged = "<unchanged>";

// Feeds fixed inputs to the text commands and to the hexadecimal and binary conversions, then
// compares the texts and numbers that come back. A case joins a call, its expected text and a
// label; Check runs each one through Result, which supplies the cell, copies the stored text and
// frees the block. Readers that return numbers are called directly. The last test passes the
// output of each writer to its matching reader, so both directions must agree on byte order and
// width.
struct TextCase {
    std::function<void(const client::CommandCells&, char**)> call;
    std::string expected;
    const char* what;
};

class TextCommands : public ::testing::Test {
 protected:
    // Calls a command with a result cell that holds a lent text; gives the text stored there, or
    // kUnchanged when the cell still holds the lent text.
    std::string Result(const std::function<void(char**)>& call) {
        // The cell is compared by address, so even a stored text with these same characters would
        // count as a result.
        static char lent[] = "lent";
        char* cell = lent;
        call(&cell);
        if (cell == lent) return kUnchanged;
        if (cell == nullptr) return "<null>";
        // The copy has to be made before Free, since the block is gone afterwards.
        std::string text = cell;
        cmd.Free(cell);
        return text;
    }

    // Each case's text result against the text it should give.
    void Check(std::initializer_list<TextCase> cases) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(Result([&](char** cell) { c.call(cmd, cell); }), c.expected);
        }
    }

    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

// EXPR is a command call without its "cmd." and uses r for the result cell; both names are the
// lambda's parameters. Commas inside the call's parentheses do not split the macro argument, and
// #EXPR turns the call's source into the label shown on failure.
#define CASE(EXPR, EXPECTED)                                                         \
    TextCase {                                                                       \
        [](const client::CommandCells& cmd, char** r) { cmd.EXPR; }, EXPECTED, #EXPR \
    }

TEST_F(TextCommands, CuttingClampsPositionsAndCountsToTheText) {
    // Mid clamps its zero-based start before it counts: start -4 with count 2 gives "he", the
    // first two characters, not an empty text. The INT_MAX pair covers a start and count whose
    // 32-bit sum would overflow.
    Check({CASE(Left(r, "hello", 2), "he"), CASE(Left(r, "hello", 10), "hello"), CASE(Left(r, "hello", 0), ""),
           CASE(Left(r, "hello", -1), ""), CASE(Left(r, "", 3), ""), CASE(Left(r, nullptr, 3), ""),
           CASE(Right(r, "hello", 2), "lo"), CASE(Right(r, "hello", 99), "hello"), CASE(Right(r, "hello", 0), ""),
           CASE(Right(r, "hello", INT_MIN), ""), CASE(Mid(r, "hello", 1, 3), "ell"), CASE(Mid(r, "hello", -4, 2), "he"),
           CASE(Mid(r, "hello", 5, 1), ""), CASE(Mid(r, "hello", 1, INT_MAX), "ello"),
           CASE(Mid(r, "hello", INT_MAX, INT_MAX), ""), CASE(Mid(r, "hello", INT_MIN, INT_MAX), "hello"),
           CASE(Mid(r, "hello", 2, 0), ""), CASE(Mid(r, "hello", 2, -1), ""), CASE(Mid(r, "", 0, 1), "")});
}

TEST_F(TextCommands, InstrFindsFromAZeroBasedStartAndAnswersOneBased) {
    struct Case {
        const char* text;
        const char* find;
        std::int32_t start, position;
    };
    // From start 2 in "abcabc" the next "bc" lies at index 4, so the answer is 5; from start 5
    // only "c" is left, and 0 means not found. An empty search text also gives 0, a negative start
    // counts as 0, and case matters.
    for (const Case& c :
         {Case{"abcabc", "bc", 0, 2}, Case{"abcabc", "bc", 2, 5}, Case{"abcabc", "bc", 5, 0}, Case{"abcabc", "", 0, 0},
          Case{"", "a", 0, 0}, Case{"abcabc", "bc", -3, 2}, Case{"abcabc", "bc", INT_MAX, 0}, Case{"abc", "abcd", 0, 0},
          Case{"abc", "abc", 0, 1}, Case{"abcABC", "AB", 0, 4}, Case{nullptr, "a", 0, 0}, Case{"abc", nullptr, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << (c.text ? c.text : "null") << " / " << (c.find ? c.find : "null") << " @"
                                        << c.start);
        EXPECT_EQ(cmd.Instr(c.text, c.find, c.start), c.position);
    }
}

TEST_F(TextCommands, ReplaceAndInsert) {
    // The last argument of Replace is a zero-based start, and the text before it is kept: "aaaa"
    // from 1 keeps one a, turns the next two into b and keeps the last, giving "aba". Inserted
    // text is not searched again, so replacing a by aa in "aXa" ends at "aaXaa". Insert clamps its
    // position to the two ends of the text.
    Check({CASE(Replace(r, "aaaa", "aa", "b", 0), "bb"), CASE(Replace(r, "aaaa", "aa", "b", 1), "aba"),
           CASE(Replace(r, "aaaa", "aa", "b", 10), "aaaa"), CASE(Replace(r, "aaaa", "aa", "b", INT_MIN), "bb"),
           CASE(Replace(r, "aaaa", "", "b", 0), "aaaa"), CASE(Replace(r, "abc", "b", "XYZ", 0), "aXYZc"),
           CASE(Replace(r, "abab", "ab", "", 0), ""), CASE(Replace(r, "aXa", "a", "aa", 0), "aaXaa"),
           CASE(Replace(r, "", "a", "b", 0), ""), CASE(Replace(r, "a.b.c", ".", nullptr, 0), "abc"),
           CASE(Insert(r, "abc", "X", 10), "abcX"), CASE(Insert(r, "abc", "X", -3), "Xabc"),
           CASE(Insert(r, "abc", "XY", 1), "aXYbc"), CASE(Insert(r, "", "", 0), ""),
           CASE(Insert(r, nullptr, "X", 0), "X")});
}

TEST_F(TextCommands, CaseMappingTrimmingAndPadding) {
    // Only A to Z and a to z change case; the characters next to those ranges and the bytes above
    // 127 stay. Trim removes control characters as well as spaces. When the text is too long, LSet
    // keeps its left end and RSet its right end. The literals with \xC8 are split because a hex
    // escape would otherwise take the following a, b and c as more digits.
    Check({CASE(Upper(r, "aZ1 \xE9z{"), "AZ1 \xE9Z{"), CASE(Lower(r, "AbC@[\xC9"), "abc@[\xC9"), CASE(Upper(r, ""), ""),
           CASE(Trim(r, " \t\x01hi there\r\n "), "hi there"), CASE(Trim(r, "  \x1F "), ""), CASE(Trim(r, ""), ""),
           // Bytes from 128 up are characters, not blanks.
           CASE(Trim(r,
                     "\xC8"
                     "abc\xE9"),
                "\xC8"
                "abc\xE9"),
           CASE(Trim(r, " caf\xE9 "), "caf\xE9"), CASE(LSet(r, "abc", 5), "abc  "), CASE(LSet(r, "abcdef", 3), "abc"),
           CASE(LSet(r, "abc", -2), ""), CASE(LSet(r, nullptr, 2), "  "), CASE(RSet(r, "abcdef", 3), "def"),
           CASE(RSet(r, "abc", 5), "  abc"), CASE(RSet(r, "abc", 0), "")});
    EXPECT_EQ(cmd.Len("hello"), 5);
    EXPECT_EQ(cmd.Len(""), 0);
    EXPECT_EQ(cmd.Len(nullptr), 0);
}

TEST_F(TextCommands, RepeatAndSingleCharacters) {
    // A count of 0 or less still gives the text once. Chr uses the low byte of its number: 322
    // gives 66, which is B, and -191 gives 65, which is A. Chr of 0 stores an empty text, which
    // differs from leaving the cell unchanged.
    Check({CASE(StringRepeat(r, "ab", 3), "ababab"), CASE(StringRepeat(r, "ab", 0), "ab"),
           CASE(StringRepeat(r, "ab", -5), "ab"), CASE(StringRepeat(r, "", 5), ""),
           // A result beyond a 32-bit length gives no text.
           CASE(StringRepeat(r, "ab", INT_MAX), kUnchanged), CASE(Chr(r, 65), "A"), CASE(Chr(r, 256 + 66), "B"),
           CASE(Chr(r, -191), "A"), CASE(Chr(r, 0), ""), CASE(Chr(r, 200), "\xC8")});
}

TEST_F(TextCommands, ANullResultCellIsLeftAlone) {
    cmd.Left(nullptr, "hello", 2);
    cmd.Replace(nullptr, "aa", "a", "b", 0);
    cmd.Chr(nullptr, 65);
    cmd.HexString(nullptr, "ab");
    cmd.StringFromBin(nullptr, "01000001");
    // There is no result to compare, so getting this far is the check.
    SUCCEED();
}

TEST_F(TextCommands, HexAndBinaryTextsOfValues) {
    // Hex texts list the bytes as they lie in memory, lowest first: 0x12345678 becomes 78563412.
    // Binary texts of numbers start with the highest bit, so 5 ends in 101. The byte and short
    // forms keep only the low bits, as 0x1AB gives AB. Going back to text, an incomplete last
    // group is dropped and a zero byte ends the result.
    Check({CASE(HexInt(r, 0x12345678), "78563412"),
           CASE(HexInt(r, -2), "FEFFFFFF"),
           CASE(HexByte(r, 255), "FF"),
           CASE(HexByte(r, 0x1AB), "AB"),
           CASE(HexShort(r, 0x12345678), "7856"),
           CASE(HexFloat(r, 1.0f), "0000803F"),
           CASE(HexString(r, "AB"), "4142"),
           CASE(HexString(r, "\xFF\x01"), "FF01"),
           CASE(HexString(r, ""), ""),
           CASE(BinInt(r, 5), std::string(29, '0') + "101"),
           CASE(BinByte(r, 256), "00000000"),
           CASE(BinShort(r, 0x1234ABCD), "1010101111001101"),
           CASE(BinFloat(r, -2.0f), "11" + std::string(30, '0')),
           CASE(BinString(r, "AB"), "0100000101000010"),
           CASE(StringFromHex(r, "41424"), "AB"),
           CASE(StringFromHex(r, "4100"), "A"),
           CASE(StringFromHex(r, "4"), ""),
           CASE(StringFromBin(r, "0100000101000010"), "AB"),
           CASE(StringFromBin(r,
                              "01000001"
                              "00000000"
                              "01000010"),
                "A"),
           CASE(StringFromBin(r, "0100000"), "")});

    struct Read {
        const char* text;
        std::int32_t intHex, shortHex, byteHex;
    };
    // A short text is read as if zeros stood before it: "1" as an int is 00000001, whose last byte
    // is the highest, giving 0x01000000. Digits beyond the width are ignored, "1x" reads like "1",
    // and lower-case ff gives 0.
    for (const Read& c :
         {Read{"78563412", 0x12345678, 0x5678, 0x78}, Read{"1", 0x01000000, 0x0100, 0x01},
          Read{"7856341299", 0x12345678, 0x5678, 0x78}, Read{"FFFF", -65536, -1, 0xFF}, Read{"ff", 0, 0, 0},
          Read{"1x", 0x01000000, 0x0100, 1}, Read{"", 0, 0, 0}, Read{nullptr, 0, 0, 0}}) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(cmd.IntFromHex(c.text), c.intHex);
        EXPECT_EQ(cmd.ShortFromHex(c.text), c.shortHex);
        EXPECT_EQ(cmd.ByteFromHex(c.text), c.byteHex);
    }
    EXPECT_EQ(cmd.IntFromBin("101"), 5);
    EXPECT_EQ(cmd.IntFromBin(("1" + std::string(31, '0') + "111").c_str()), INT_MIN)
        << "characters past the 32nd are ignored";
    // The other characters still take up a place; here the 1 is last and so is worth 1.
    EXPECT_EQ(cmd.IntFromBin("2x1"), 1) << "only '1' adds its bit";
    // Sixteen ones give -1 because the short is signed, while eight ones give 255 as a byte.
    EXPECT_EQ(cmd.ShortFromBin("1111111111111111"), -1);
    EXPECT_EQ(cmd.ByteFromBin("11111111"), 255);
    EXPECT_EQ(cmd.ByteFromBin("1"), 1);
    EXPECT_EQ(cmd.FloatFromHex("0000803F"), 1.0f);
    EXPECT_EQ(cmd.FloatFromBin(("11" + std::string(30, '0')).c_str()), -2.0f);
}

TEST_F(TextCommands, ValuesAndTextsGoThroughEachFamilyUnchanged) {
    auto text = [this](const std::function<void(char**)>& call) { return Result(call); };
    for (std::int32_t v : {0, 1, -1, INT_MIN, INT_MAX, 0x12345678, -123456789, 0x00FF0000}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(cmd.IntFromHex(text([&](char** r) { cmd.HexInt(r, v); }).c_str()), v);
        EXPECT_EQ(cmd.IntFromBin(text([&](char** r) { cmd.BinInt(r, v); }).c_str()), v);
    }
    // The patterns include negative zero, both infinities, the smallest subnormal and a NaN. The
    // checks compare bits, since a NaN never equals itself and negative zero equals zero.
    for (std::uint32_t bits : {0x00000000u, 0x80000000u, 0x3FC00000u, 0x9E0D5D6Eu, 0x7F7FFFFFu, 0x00000001u,
                               0x7F800000u, 0xFF800000u, 0x7FC12345u}) {
        SCOPED_TRACE(bits);
        const float v = std::bit_cast<float>(bits);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(cmd.FloatFromHex(text([&](char** r) { cmd.HexFloat(r, v); }).c_str())),
                  bits);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(cmd.FloatFromBin(text([&](char** r) { cmd.BinFloat(r, v); }).c_str())),
                  bits);
    }
    // The last value does not fit a short: its low 16 bits, 0x8000, must come back as -32768.
    for (std::int32_t v : {0, 1, -1, -32768, 32767, 0x1234, 0x7FFF8000}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(cmd.ShortFromHex(text([&](char** r) { cmd.HexShort(r, v); }).c_str()), static_cast<std::int16_t>(v));
        EXPECT_EQ(cmd.ShortFromBin(text([&](char** r) { cmd.BinShort(r, v); }).c_str()), static_cast<std::int16_t>(v));
    }
    for (std::int32_t v = 0; v < 256; ++v) {
        EXPECT_EQ(cmd.ByteFromHex(text([&](char** r) { cmd.HexByte(r, v); }).c_str()), v);
        EXPECT_EQ(cmd.ByteFromBin(text([&](char** r) { cmd.BinByte(r, v); }).c_str()), v);
    }
    std::string every;
    // Starts at 1 because the commands take zero-terminated texts, which a zero byte would cut
    // short.
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    for (const std::string& s : {std::string{}, std::string("Tessalin"), every}) {
        const std::string hex = text([&](char** r) { cmd.HexString(r, s.c_str()); });
        const std::string bin = text([&](char** r) { cmd.BinString(r, s.c_str()); });
        EXPECT_EQ(hex.size(), 2 * s.size());
        EXPECT_EQ(bin.size(), 8 * s.size());
        EXPECT_EQ(text([&](char** r) { cmd.StringFromHex(r, hex.c_str()); }), s);
        EXPECT_EQ(text([&](char** r) { cmd.StringFromBin(r, bin.c_str()); }), s);
    }
}

}  // namespace
}  // namespace orv
