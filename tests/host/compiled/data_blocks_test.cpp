// DATA blocks: the current block, the read cursor, the conversions between the item kinds, and
// what reads give when there is nothing to read.

#include "host/compiled/data_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "tests/host/compiled/compiled_code_test_support.h"

namespace orv {

using namespace orv::host;
namespace {

using Value = std::variant<std::int32_t, double, std::string>;

// Items packed as the image packs them, without padding.
void Append(std::vector<unsigned char>& bytes, const void* data, std::size_t size) {
    // The raw object bytes are copied, so numbers land in the table in the machine's own byte
    // order.
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
}
// An item is a 4-byte kind followed by its payload: 4 bytes for an integer, 8 for a double, and
// for a text a 4-byte length and then the characters.
void AppendItem(std::vector<unsigned char>& bytes, const Value& value) {
    if (auto* i = std::get_if<std::int32_t>(&value)) {
        const std::uint32_t kind = host::kDataInteger;
        Append(bytes, &kind, 4);
        Append(bytes, i, 4);
    } else if (auto* d = std::get_if<double>(&value)) {
        const std::uint32_t kind = host::kDataDouble;
        Append(bytes, &kind, 4);
        Append(bytes, d, 8);
    } else {
        const std::string& text = std::get<std::string>(value);
        // The stored length counts the terminating zero, so "a" is stored with length 2 and the
        // copy below takes the zero along.
        const std::uint32_t kind = host::kDataText, length = static_cast<std::uint32_t>(text.size() + 1);
        Append(bytes, &kind, 4);
        Append(bytes, &length, 4);
        Append(bytes, text.c_str(), length);
    }
}

// The records hold plain addresses into storage_, so both vectors live in the fixture and must
// stay unchanged while a test reads.
class DataBlocks : public test::CompiledCodeTest {
 protected:
    // Binds a DATA table with one block per item list. The item data starts one byte past an
    // aligned address, so that every read copies from unaligned memory.
    void Bind(const std::vector<std::vector<Value>>& blocks) {
        storage_.clear();
        std::vector<std::size_t> starts;
        // The filler byte moves the first item to offset 1, which makes its 4-byte and 8-byte
        // fields unaligned.
        storage_.push_back(0xEE);
        for (const auto& items : blocks) {
            // Offsets are noted here instead of addresses, because a later append may reallocate
            // storage_ and leave earlier addresses dangling.
            starts.push_back(storage_.size());
            for (const Value& v : items) AppendItem(storage_, v);
        }
        // Fresh records replace the old ones, so read counts and cursors of an earlier Bind do not
        // carry over.
        records_.assign(blocks.size(), host::DataBlockRecord{});
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            records_[b].itemCount = static_cast<std::uint32_t>(blocks[b].size());
            // The storage has stopped growing by now, so its address can be taken.
            records_[b].items = reinterpret_cast<std::uintptr_t>(storage_.data() + starts[b]);
        }
        program_.dataBlockCount = static_cast<std::uint32_t>(blocks.size());
        program_.dataBlocks = records_.data();
        Rebind();
        host::RestoreData(host::kNoDataBlock);  // as at start-up
    }

    // The local variable counts as a holder of the empty string it starts with, because the read
    // replaces what the variable holds. The text is copied out before the holder is dropped, since
    // the drop may free the string.
    std::string ReadText() {
        host::StringObject* variable = Empty();
        ++variable->refCount;
        host::ReadDataString(&variable);
        std::string text = test::Text(variable);
        host::DropStringHolder(variable);
        return text;
    }

    std::vector<unsigned char> storage_;
    std::vector<host::DataBlockRecord> records_;
};

// One item with the result expected from each of the four kinds of read.
struct Conversion {
    const char* name;
    Value item;
    std::int32_t asInt;
    double asDouble;
    float asFloat;
    std::string asText;
};

class DataConversions : public DataBlocks, public ::testing::WithParamInterface<Conversion> {};

// A read moves the cursor past its item, so the block is restored before each conversion. Without
// that, the second read would find the one-item block used up and give the empty value.
TEST_P(DataConversions, EachReadConvertsTheItemToItsKind) {
    const Conversion& c = GetParam();
    Bind({{c.item}});
    host::RestoreData(0);
    EXPECT_EQ(host::ReadDataInt(), c.asInt);
    host::RestoreData(0);
    EXPECT_EQ(host::ReadDataDouble(), c.asDouble);
    host::RestoreData(0);
    EXPECT_EQ(host::ReadDataFloat(), c.asFloat);
    host::RestoreData(0);
    EXPECT_EQ(ReadText(), c.asText);
}

// Integer reads of texts and doubles cut the fraction toward zero: "3.25" gives 3 and -2.9 gives
// -2. The text 99999999999 is clamped to 2147483647 as an integer but keeps its value as a double.
// The smallest integer is written as -2147483647 - 1 because 2147483648 is no 32-bit literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataConversions,
    ::testing::Values(Conversion{"TextWithTrailingLetters", std::string("12abc"), 12, 12.0, 12.0f, "12abc"},
                      Conversion{"TextOfADecimal", std::string("3.25"), 3, 3.25, 3.25f, "3.25"},
                      Conversion{"TextWithoutANumber", std::string("abc"), 0, 0.0, 0.0f, "abc"},
                      Conversion{"TextBeyondTheIntegerRange", std::string("99999999999"), 2147483647, 99999999999.0,
                                 99999999999.0f, "99999999999"},
                      Conversion{"DoubleTruncatesTowardZero", 2.9, 2, 2.9, 2.9f, "2.9"},
                      Conversion{"NegativeDoubleTruncatesTowardZero", -2.9, -2, -2.9, -2.9f, "-2.9"},
                      Conversion{"DoubleHalf", 0.5, 0, 0.5, 0.5f, "0.5"},
                      Conversion{"DoubleRoundsToSingle", 0.1, 0, 0.1, 0.1f, "0.1"},
                      Conversion{"Integer", std::int32_t{7}, 7, 7.0, 7.0f, "7"},
                      Conversion{"NegativeInteger", std::int32_t{-2147483647 - 1}, -2147483647 - 1, -2147483648.0,
                                 -2147483648.0f, "-2147483648"}),
    [](const auto& info) { return std::string(info.param.name); });

// Block 1 mixes the three kinds, and each item is read as its own kind. The four reads after the
// third item find nothing, so they give zeros and the empty text while the index stays at 3.
TEST_F(DataBlocks, ABlockGivesItsItemsInOrderThenEmptyValues) {
    Bind({{std::int32_t{1}}, {std::string("a"), 2.5, std::int32_t{3}}});
    host::RestoreData(1);
    EXPECT_EQ(host::GetDataItemCount(), 3);
    EXPECT_EQ(host::GetDataReadIndex(), 0);
    EXPECT_EQ(ReadText(), "a");
    EXPECT_EQ(host::ReadDataDouble(), 2.5);
    EXPECT_EQ(host::ReadDataInt(), 3);
    EXPECT_EQ(host::GetDataReadIndex(), 3);
    EXPECT_EQ(host::ReadDataInt(), 0);
    EXPECT_EQ(host::ReadDataDouble(), 0.0);
    EXPECT_EQ(host::ReadDataFloat(), 0.0f);
    EXPECT_EQ(ReadText(), "");
    EXPECT_EQ(host::GetDataReadIndex(), 3) << "reads past the end count nothing";
    EXPECT_EQ(host::GetDataItemCount(), 3);
    // Restoring the current block starts it over.
    host::RestoreData(1);
    EXPECT_EQ(host::GetDataReadIndex(), 0);
    EXPECT_EQ(ReadText(), "a");
    // Another block keeps its own cursor.
    host::RestoreData(0);
    EXPECT_EQ(host::ReadDataInt(), 1);
    EXPECT_EQ(records_[1].readCount, 1u);
    // The cursor counts bytes from the start of the block. After the restore and one text read it
    // has passed the kind (4), the length (4) and "a" with its zero (2), so it stands at 10.
    EXPECT_EQ(records_[1].cursor, 4u + 4u + 2u);
}

TEST_F(DataBlocks, WithoutABlockEveryReadGivesTheEmptyValue) {
    Bind({{std::int32_t{5}}, {std::int32_t{6}}});
    // Before the first restore, after restoring the block count, and after restoring an index
    // that is negative to the program (above the count as an unsigned value).
    for (std::uint32_t selected : {host::kNoDataBlock, 2u, 0x80000000u}) {
        // The first round keeps the state that Bind leaves, where no block has been selected yet.
        if (selected != host::kNoDataBlock) host::RestoreData(selected);
        EXPECT_EQ(host::ReadDataInt(), 0) << selected;
        EXPECT_EQ(host::ReadDataDouble(), 0.0) << selected;
        EXPECT_EQ(host::ReadDataFloat(), 0.0f) << selected;
        EXPECT_EQ(ReadText(), "") << selected;
        EXPECT_EQ(host::GetDataReadIndex(), 0) << selected;
        EXPECT_EQ(host::GetDataItemCount(), 0) << selected;
    }
    // Reads without a current block must not touch the records of the blocks that do exist.
    EXPECT_EQ(records_[0].readCount + records_[1].readCount, 0u);
}

TEST_F(DataBlocks, AStringReadReplacesTheVariablesString) {
    Bind({{std::int32_t{42}}});
    host::RestoreData(0);
    // The variable is the one holder of "old", so the read has to release that string when it
    // stores the new one.
    host::StringObject* variable = test::Held("old");
    host::ReadDataString(&variable);
    EXPECT_EQ(test::Text(variable), "42");
    // The stored string is counted once, for the variable, and is no longer a temporary.
    EXPECT_EQ(variable->refCount, 1);
    EXPECT_EQ(test::LiveStrings(), 1u) << "the old string lost its only holder";
    host::DropStringHolder(variable);
}

}  // namespace
}  // namespace orv
