// Arrays as compiled code sees them: E0, row headers leading to the count words, child row
// addresses, padding slots, and what re-dimensioning keeps, clears and adds.

#include "host/compiled/array_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "tests/host/compiled/compiled_code_test_support.h"

namespace orv {

using namespace orv::host;
namespace {

using test::Held;
using test::LiveStrings;
using test::Text;

// The address of an element, reached as compiled code reaches it: through the row addresses of
// the upper dimensions.
unsigned char* Element(std::uintptr_t e0, const std::vector<std::uint32_t>& indices, std::uint32_t size) {
    std::uintptr_t row = e0;
    // Each dimension but the last is a row of addresses, so every step loads the child row's
    // address from the current row; only the last index is scaled by the element size. For {1, 2}
    // with 8-byte elements this reads slot 1 of the upper row and then moves 16 bytes along the
    // child row. `indices` must not be empty.
    for (std::size_t d = 0; d + 1 < indices.size(); ++d) row = reinterpret_cast<std::uintptr_t*>(row)[indices[d]];
    return reinterpret_cast<unsigned char*>(row) + indices.back() * size;
}

// The {count, count x element size} words that the row header in front of `row` leads to.
const std::uint32_t* CountWords(std::uintptr_t row) {
    const std::uint32_t* words;
    // The header in front of the row holds a pointer to the words, not the words themselves, so
    // the pointer is copied out first and then followed by the caller.
    std::memcpy(&words, reinterpret_cast<const void*>(row - host::kArrayRowHeaderSize), sizeof words);
    return words;
}

// Calls `visit` for every index tuple with index d below limits[d].
template <class Visit>
void ForEachIndex(const std::vector<std::uint32_t>& limits, Visit visit) {
    std::vector<std::uint32_t> indices(limits.size(), 0);
    // A limit of 0 leaves no valid tuple. The loop below visits before it compares, so without
    // this return it would hand out index 0 in that dimension.
    for (std::uint32_t l : limits)
        if (l == 0) return;
    for (;;) {
        visit(indices);
        // Counts like an odometer with the last index running fastest. With limits {2, 3}, the
        // step after {0, 2} wraps the last index to 0 and gives {1, 0}; after {1, 2} both wrap, d
        // reaches 0 and the walk ends.
        std::size_t d = limits.size();
        while (d > 0 && ++indices[d - 1] == limits[d - 1]) indices[--d] = 0;
        if (d == 0) return;
    }
}

std::int32_t Tag(const std::vector<std::uint32_t>& indices) {
    // The leading 1 is followed by one hexadecimal digit per index: {1, 2} gives 1, then 17, then
    // 274 (0x112). Values stay distinct as long as every index is below 16, and none is 0, so a
    // kept element can't be mistaken for a cleared one.
    std::int32_t value = 1;
    for (std::uint32_t i : indices) value = value * 16 + static_cast<std::int32_t>(i);
    return value;
}

class Arrays : public test::CompiledCodeTest {};

TEST_F(Arrays, AOneDimensionalArrayIsOnePaddedRowBehindItsCountWords) {
    // Bounds are highest indices, not counts: 2 means elements 0 to 2, a count of 3, held in a row
    // with 4 slots.
    std::int32_t bounds[] = {2};
    std::uintptr_t e0 = host::MakeArray(1, 1, bounds);
    EXPECT_EQ(bounds[0], 4) << "the bound is replaced by the row capacity";
    auto* block = reinterpret_cast<host::ArrayBlock*>(e0 - host::kArrayFirstElementOffset);
    EXPECT_EQ(block->summary.capacity, 4u);
    EXPECT_EQ(block->summary.count, 3u);
    EXPECT_EQ(block->summary.rows, 1u);
    // The bytes in use include the padding slot: 4 slots of 4 bytes, not 3, for a total of 104.
    EXPECT_EQ(block->summary.bytesInUse, 80u + 8u + 4u * 4u);
    EXPECT_EQ(CountWords(e0), &block->summary.count);
    EXPECT_EQ(CountWords(e0)[0], 3u);
    // The byte size in the count words leaves the padding out: 3 elements of 4 bytes give 12, not
    // 16.
    EXPECT_EQ(CountWords(e0)[1], 12u);
    host::ArrayObject* array = host::ArrayOf(e0);
    EXPECT_EQ(array->header.tag(), host::HandleType::TzArr);
    EXPECT_EQ(array->header.self(), reinterpret_cast<std::uintptr_t>(array));
    EXPECT_EQ(array->firstBlock, block);
    // Runs to the capacity, so the padding slot at index 3 must be zero as well.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(reinterpret_cast<std::int32_t*>(e0)[i], 0);
    host::FreeArray(&e0);
    EXPECT_EQ(e0, 0u);
    host::FreeArray(&e0);  // a variable holding 0 stays 0
    EXPECT_EQ(e0, 0u);
}

TEST_F(Arrays, UpperSlotsAddressEveryChildRowInOrder) {
    std::int32_t bounds[] = {2, 3};
    std::uintptr_t e0 = host::MakeArray(2, 2, bounds);
    auto* slots = reinterpret_cast<std::uintptr_t*>(e0);
    // Child rows lie back to back, each taking 8 bytes plus 4 padded doubles, 40 in all, so slot 3
    // points 120 bytes beyond slot 0.
    const std::size_t stride = 8 + 4 * sizeof(double);
    // The upper dimension has a count of 3, yet its padding slot 3 must also lead to a real child
    // row with valid count words.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slots[i] - slots[0], i * stride) << "child row " << i;
        EXPECT_EQ(CountWords(slots[i])[0], 4u);
        EXPECT_EQ(CountWords(slots[i])[1], 4u * sizeof(double));
    }
    EXPECT_EQ(CountWords(e0)[0], 3u);
    EXPECT_EQ(Element(e0, {1, 2}, 8), reinterpret_cast<unsigned char*>(slots[1]) + 2 * sizeof(double));
    // Through the last block's list node: one block of 4 rows.
    host::ArrayObject* array = host::ArrayOf(e0);
    auto* last = array->dimensions[1].blocks.first->owner;
    EXPECT_EQ(last->summary.rows, 4u);
    EXPECT_EQ(last->owner, nullptr);
    // 4 child rows of 4 slots each; the upper padding slot's row is included.
    EXPECT_EQ(array->dimensions[1].summary.slots, 16u);
    host::FreeArray(&e0);
}

TEST_F(Arrays, StringSlotsHoldTheEmptyStringAndKillingReleasesEveryString) {
    std::int32_t bounds[] = {2, 3};
    std::uintptr_t e0 = host::MakeArray(host::kArrayOfStrings, 2, bounds);
    // Bounds {2, 3} give counts 3 and 4, both with capacity 4, hence 4 x 4 slots. EmptyHolders()
    // leaves out the one holder the constant string starts with.
    EXPECT_EQ(EmptyHolders(), 16) << "every slot, padding included, holds the empty string";
    ForEachIndex({4, 4}, [&](const std::vector<std::uint32_t>& at) {
        EXPECT_EQ(*reinterpret_cast<host::StringObject**>(Element(e0, at, 8)), Empty());
    });
    // a$(1, 2) = "one", a$(2, 0) = "two": the slots' empty string loses a holder each.
    for (auto [i, j, text] : {std::tuple{1u, 2u, "one"}, std::tuple{2u, 0u, "two"}}) {
        auto** slot = reinterpret_cast<host::StringObject**>(Element(e0, {i, j}, 8));
        // The slot is overwritten by hand, so its holder of the empty string has to be given back
        // first. Otherwise two holders would remain after FreeArray and the final check for 0
        // would fail.
        host::DropStringHolder(*slot);
        *slot = Held(text);
    }
    EXPECT_EQ(LiveStrings(), 2u);
    host::FreeArray(&e0);
    EXPECT_EQ(LiveStrings(), 0u);
    EXPECT_EQ(EmptyHolders(), 0);
}

// One re-dimensioning and what it should lead to. `from` and `to` need the same length, since the
// test takes the number of dimensions from `from` and indexes both with it.
struct RedimCase {
    const char* name;
    std::int32_t type;
    // Highest indices per dimension, so {2, 3} stands for 3 x 4 elements.
    std::vector<std::int32_t> from, to;
    bool sameBlocks;                        // the change fits every row capacity: rows stay where they are
    std::vector<std::uint32_t> capacities;  // after the change
};

class ArrayRedim : public Arrays, public ::testing::WithParamInterface<RedimCase> {};

// Fills every element within the old bounds with a value made from its indices, re-dimensions,
// and checks every slot up to the new capacities: kept values where the indices lie within both
// bounds, 0 (or the empty string) everywhere else, padding included; counts and row headers.
TEST_P(ArrayRedim, KeepsElementsWithinBothBoundsAndClearsTheRest) {
    const RedimCase& c = GetParam();
    const auto dims = static_cast<std::uint32_t>(c.from.size());
    const bool strings = c.type == host::kArrayOfStrings;
    // Type 1 has 4-byte integer elements; doubles and string pointers take 8 bytes.
    const std::uint32_t size = c.type == 1 ? 4 : 8;
    // A copy, because MakeArray writes capacities back into the bounds it is given, while the
    // case's own values are still needed for the counts below.
    std::vector<std::int32_t> bounds = c.from;
    std::uintptr_t e0 = host::MakeArray(c.type, dims, bounds.data());
    std::vector<std::uint32_t> oldCounts, newCounts, kept;
    for (std::uint32_t d = 0; d < dims; ++d) {
        oldCounts.push_back(c.from[d] + 1);
        newCounts.push_back(c.to[d] + 1);
        // An element survives only if each of its indices lies below the smaller count. Going from
        // {2, 3} to {4, 1}, the counts change from {3, 4} to {5, 2}, so {3, 2} is kept: 6
        // elements.
        kept.push_back(std::min(oldCounts[d], newCounts[d]));
    }
    ForEachIndex(oldCounts, [&](const std::vector<std::uint32_t>& at) {
        unsigned char* element = Element(e0, at, size);
        if (strings) {
            auto** slot = reinterpret_cast<host::StringObject**>(element);
            host::DropStringHolder(*slot);
            *slot = Held(std::to_string(Tag(at)));
        } else if (c.type == host::kArrayOfDoubles) {
            *reinterpret_cast<double*>(element) = Tag(at) + 0.5;
        } else {
            *reinterpret_cast<std::int32_t*>(element) = Tag(at);
        }
    });
    // Only compared afterwards, never read through: when the rows move, ResizeArray stores a new
    // address in e0.
    const std::uintptr_t before = e0;
    host::ResizeArray(&e0, c.to.data());
    EXPECT_EQ(e0 == before, c.sameBlocks);

    host::ArrayObject* array = host::ArrayOf(e0);
    // Stops the test on a mismatch, because the checks below walk the array starting from e0.
    ASSERT_EQ(array->firstBlock, reinterpret_cast<host::ArrayBlock*>(e0 - host::kArrayFirstElementOffset));
    std::vector<std::uint32_t> capacities;
    for (std::uint32_t d = 0; d < dims; ++d) {
        const host::ArrayBlockSummary& s = array->dimensions[d].summary;
        capacities.push_back(s.capacity);
        EXPECT_EQ(s.count, newCounts[d]) << "dimension " << d;
        // The count is stored both in the dimension's summary and in the summary of its last
        // block, and a resize has to update the two together.
        EXPECT_EQ(array->dimensions[d].blocks.first->owner->summary.count, newCounts[d]);
    }
    EXPECT_EQ(capacities, c.capacities);

    std::size_t keptStrings = 0;
    // Walks the capacities rather than the counts, so that stale values left in padding would be
    // noticed. Capacities {8, 4} give 32 slots, of which the first case keeps 6.
    ForEachIndex(capacities, [&](const std::vector<std::uint32_t>& at) {
        bool within = true;
        for (std::uint32_t d = 0; d < dims; ++d) within = within && at[d] < kept[d];
        keptStrings += within;
        unsigned char* element = Element(e0, at, size);
        std::string where = ::testing::PrintToString(at);
        if (strings) {
            auto* s = *reinterpret_cast<host::StringObject**>(element);
            if (within)
                EXPECT_EQ(Text(s), std::to_string(Tag(at))) << where;
            else
                EXPECT_EQ(s, Empty()) << where;
        } else if (c.type == host::kArrayOfDoubles) {
            EXPECT_EQ(*reinterpret_cast<double*>(element), within ? Tag(at) + 0.5 : 0.0) << where;
        } else {
            EXPECT_EQ(*reinterpret_cast<std::int32_t*>(element), within ? Tag(at) : 0) << where;
        }
        // The row header of every last-dimension row leads to the new count.
        std::uintptr_t row = reinterpret_cast<std::uintptr_t>(element) - at.back() * size;
        EXPECT_EQ(CountWords(row)[0], newCounts.back()) << where;
    });
    if (strings) {
        // Each kept slot holds a string of its own, so the number of live strings must equal the
        // number of kept slots; a higher one means that a dropped element was not released.
        EXPECT_EQ(LiveStrings(), keptStrings) << "strings outside the new bounds are released";
    }
    host::FreeArray(&e0);
    EXPECT_EQ(LiveStrings(), 0u);
    EXPECT_EQ(EmptyHolders(), 0);
}

// The expected capacities are the counts rounded up to a multiple of 4: bound 4 is a count of 5
// and gives 8. A shrinking dimension keeps a capacity that is one step too large, so {8} to {7}
// stays at 12 although 8 would do, while {8} to {3} drops from 12 to 4. This also holds when
// another dimension forces the rows to move: in the mixed case the middle one keeps 8 for a count
// of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrayRedim,
    ::testing::Values(RedimCase{"IntsTwoThreeToFourOne", 1, {2, 3}, {4, 1}, false, {8, 4}},
                      RedimCase{"StringsTwoThreeToFourOne", host::kArrayOfStrings, {2, 3}, {4, 1}, false, {8, 4}},
                      RedimCase{"DoublesShrinkWithinCapacity", host::kArrayOfDoubles, {2, 3}, {1, 2}, true, {4, 4}},
                      RedimCase{"StringsShrinkWithinCapacity", host::kArrayOfStrings, {3, 2}, {1, 1}, true, {4, 4}},
                      RedimCase{"GrowWithinPaddingMovesNothing", 1, {2}, {3}, true, {4}},
                      RedimCase{"ShrinkByOneStepKeepsTheCapacity", 1, {8}, {7}, true, {12}},
                      RedimCase{"ShrinkByTwoStepsRepacks", 1, {8}, {3}, false, {4}},
                      RedimCase{
                          "StringsThreeDimensionsMixed", host::kArrayOfStrings, {1, 4, 2}, {2, 1, 5}, false, {4, 8, 8}},
                      RedimCase{"DoublesWiderRows", host::kArrayOfDoubles, {2, 3}, {2, 9}, false, {4, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Arrays, TheSameBoundsOrNoArrayChangeNothing) {
    std::int32_t bounds[] = {5, 2};
    std::uintptr_t e0 = host::MakeArray(1, 2, bounds);
    *reinterpret_cast<std::int32_t*>(Element(e0, {4, 1}, 4)) = 9;
    // Stated again because MakeArray writes into `bounds`, which therefore no longer serves as the
    // requested bounds.
    const std::int32_t same[] = {5, 2};
    // A second variable, so that e0 keeps the old address to compare with.
    std::uintptr_t variable = e0;
    host::ResizeArray(&variable, same);
    EXPECT_EQ(variable, e0);
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(Element(e0, {4, 1}, 4)), 9);
    EXPECT_EQ(host::ArrayOf(e0)->dimensions[0].summary.count, 6u);
    host::FreeArray(&variable);
    host::ResizeArray(&variable, same);  // a variable without an array stays without one
    EXPECT_EQ(variable, 0u);
}

TEST_F(Arrays, ShutdownFreesEveryArrayAndItsStrings) {
    std::int32_t first[] = {3};
    std::int32_t second[] = {1, 1};
    // The returned address is dropped on purpose here: shutdown has to find the arrays through the
    // AllArrays() list, without any variable that refers to them.
    host::MakeArray(host::kArrayOfStrings, 1, first);
    std::uintptr_t strings = host::MakeArray(host::kArrayOfStrings, 2, second);
    host::MakeArray(host::kArrayOfDoubles, 2, second);
    auto** slot = reinterpret_cast<host::StringObject**>(Element(strings, {1, 1}, 8));
    host::DropStringHolder(*slot);
    *slot = Held("kept until shutdown");
    host::ShutdownCompiledObjects();
    EXPECT_EQ(host::AllArrays().first, nullptr);
    EXPECT_EQ(LiveStrings(), 0u);
    EXPECT_EQ(EmptyHolders(), 0);
}

TEST_F(Arrays, NegativeBoundsAndOverflowingSizesStopTheProgram) {
    // The threadsafe style runs each death test in a freshly started process, so a program that
    // ends does not take the other checks with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string box = "caption=\"Debug Error\" icon=error buttons=OK text=\"";
    const std::string negative = box + "Array indices must be positive\\. Program will now close\\.\"";
    const std::string memory = box + "Out of memory\\. Program will now close\\.\"";
    // The vectors are taken by value because MakeArray writes into the bounds. The first array is
    // valid, so the exit has to come from ResizeArray.
    auto redim = [](std::vector<std::int32_t> from, std::vector<std::int32_t> to) {
        std::uintptr_t e0 = host::MakeArray(1, static_cast<std::uint32_t>(from.size()), from.data());
        host::ResizeArray(&e0, to.data());
    };
    // Elements are doubles, so bound 0x3FFFFFFF asks for 2^30 x 8 = 2^33 bytes, which would wrap
    // to 0 in 32 bits; {65535, 65535} already reaches 2^32 elements.
    auto make = [](std::vector<std::int32_t> bounds) {
        host::MakeArray(host::kArrayOfDoubles, static_cast<std::uint32_t>(bounds.size()), bounds.data());
    };
    EXPECT_EXIT(redim({2, 2}, {2, -1}), ::testing::ExitedWithCode(0), negative);
    EXPECT_EXIT(make({-1}), ::testing::ExitedWithCode(0), negative);
    // Sizes whose byte counts overflow are never under-allocated.
    for (const std::vector<std::int32_t>& bounds :
         std::vector<std::vector<std::int32_t>>{{0x7FFFFFFF}, {0x3FFFFFFF}, {65535, 65535}, {2047, 2047, 2047}})
        EXPECT_EXIT(make(bounds), ::testing::ExitedWithCode(0), memory) << ::testing::PrintToString(bounds);
    // Resizing needs the same check as creation: 70001 x 70001 is about 4.9 billion elements, more
    // than 32 bits can count.
    EXPECT_EXIT(redim({3, 3}, {70000, 70000}), ::testing::ExitedWithCode(0), memory);
}

}  // namespace
}  // namespace orv
