// The bank record as a growable array: its chunk layout through growth and shrinking, contents that
// never move, what happens when memory runs out, and the list of banks up to the shutdown.

#include "services/banks/bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "host/binding/live_records.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

constexpr std::uint32_t K = kBankChunkSize;

std::vector<std::uint32_t> ChunkSizes(const Bank& bank) {
    return std::vector<std::uint32_t>(bank.chunkSizes, bank.chunkSizes + bank.chunkCount);
}

std::vector<Bank*> ListedBanks() {
    std::vector<Bank*> banks;
    for (const auto* node = Banks().first; node; node = node->next) banks.push_back(node->owner);
    return banks;
}

std::vector<std::uint8_t> Contents(const Bank& bank) {
    std::vector<std::uint8_t> bytes(bank.size);
    ReadBankBytes(&bank, bytes.data(), 0, static_cast<std::int32_t>(bank.size));
    return bytes;
}

// Every test starts and ends without banks; the shutdown must leave no live record behind.
class BankTest : public ::testing::Test {
 protected:
    void SetUp() override {
        ASSERT_EQ(Banks().first, nullptr);
        baselineRecords_ = LiveRecordCount();
    }
    void TearDown() override {
        SetBankAllocator(nullptr);
        ShutdownBanks();
        EXPECT_EQ(Banks().first, nullptr);
        EXPECT_EQ(Banks().last, nullptr);
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }

 private:
    std::size_t baselineRecords_ = 0;
};

TEST_F(BankTest, GrowthAppendsWholeChunksAndALastOneOfAtLeast1KBAndShrinkingDropsTheChunksPastTheEnd) {
    struct Case {
        std::vector<std::int32_t> sizes;  // made with the first, then resized to each of the others
        std::uint32_t size;
        std::vector<std::uint32_t> chunks;
    };
    const Case cases[] = {
        {{0}, 0, {}},
        {{-5}, 0, {}},
        {{1}, 1, {1024}},
        {{1, 1024}, 1024, {1024}},
        {{524288}, 524288, {K}},
        {{524289}, 524289, {K, 1024}},
        {{1048576}, 1048576, {K, K}},
        {{2000000}, 2000000, {K, K, K, 427136}},
        {{1, 2000000}, 2000000, {1024, K, K, K, 426112}},
        {{1, 2000000, 1}, 1, {1024}},
        {{1, 2000, 3000}, 3000, {1024, 1024, 1024}},
        {{1, 2000, 3000, 2048}, 2048, {1024, 1024}},
        {{1, 2000, 3000, 2049}, 2049, {1024, 1024, 1024}},
        {{2000000, 600000}, 600000, {K, K}},
        {{2000000, 524288}, 524288, {K}},
        {{2000000, 524288, 1000000}, 1000000, {K, 475712}},
        {{1000000, 0}, 0, {}},
        {{1000000, -7}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sizes));
        Bank* bank = NewBank(c.sizes[0]);
        ASSERT_NE(bank, nullptr);
        for (std::size_t i = 1; i < c.sizes.size(); ++i) ResizeBank(bank, c.sizes[i]);
        EXPECT_EQ(bank->size, c.size);
        EXPECT_EQ(ChunkSizes(*bank), c.chunks);
        std::uint32_t capacity = 0;
        for (std::uint32_t s : c.chunks) capacity += s;
        EXPECT_EQ(bank->capacity, capacity);
        EXPECT_GE(bank->capacity, bank->size);
        if (c.chunks.empty()) {
            EXPECT_EQ(bank->chunkSizes, nullptr) << "a bank of size 0 holds no tables";
            EXPECT_EQ(bank->chunks, nullptr);
        }
        DeleteBank(bank);
    }
}

// Chunk i holds the offsets from the sum of the sizes of the chunks before it on. However a bank
// grew and shrank, every chunk's first and last byte must be found there, and a value that
// straddles two chunks must land half in each.
TEST_F(BankTest, EveryOffsetIsFoundInTheChunkThatTheSizesBeforeItPlaceItIn) {
    std::vector<std::int32_t> kilobyteSteps;  // many 1 KB chunks, far more than one per 512 KB
    for (std::int32_t size = 1; size <= 1200 * 1024; size += 1024) kilobyteSteps.push_back(size);
    const std::vector<std::vector<std::int32_t>> histories = {
        {5000000},                         // one step: 512 KB chunks and a shorter last one
        {3 * 524288},                      // one step ending on a whole chunk
        {1, 2000000},                      // a 1 KB chunk before a run of 512 KB chunks
        {1, 2000, 3000, 700000, 1500000},  // short steps between runs
        {2000000, 600000, 3000000},        // shrunk into a run, then grown again
        kilobyteSteps,
    };
    for (const auto& sizes : histories) {
        SCOPED_TRACE(::testing::Message() << sizes.size() << " steps up to " << sizes.back());
        Bank* bank = NewBank(sizes[0]);
        ASSERT_NE(bank, nullptr);
        for (std::size_t i = 1; i < sizes.size(); ++i) ResizeBank(bank, sizes[i]);
        ASSERT_EQ(bank->size, static_cast<std::uint32_t>(sizes.back()));

        std::uint32_t start = 0;
        for (std::uint32_t chunk = 0; chunk < bank->chunkCount; start += bank->chunkSizes[chunk++]) {
            const std::uint32_t last = start + bank->chunkSizes[chunk] - 1;
            for (std::uint32_t offset : {start, start + 1, last}) {
                const BankPosition at = LocateBankOffset(*bank, offset);
                ASSERT_EQ(at.chunk, chunk) << "offset " << offset;
                ASSERT_EQ(at.offset, offset - start) << "offset " << offset;
            }
            if (start == 0 || start + 2 > bank->size) continue;
            const std::uint8_t value[4] = {0x11, 0x22, static_cast<std::uint8_t>(chunk), 0x44};
            PokeBankBytes(bank, start - 2, value, 4);
            EXPECT_EQ(bank->chunks[chunk - 1][bank->chunkSizes[chunk - 1] - 2], 0x11);
            EXPECT_EQ(bank->chunks[chunk - 1][bank->chunkSizes[chunk - 1] - 1], 0x22);
            EXPECT_EQ(bank->chunks[chunk][0], static_cast<std::uint8_t>(chunk));
            EXPECT_EQ(bank->chunks[chunk][1], 0x44);
            std::uint8_t back[4] = {};
            PeekBankBytes(bank, start - 2, back, 4);
            EXPECT_EQ(std::memcmp(back, value, 4), 0) << "chunk " << chunk;
        }
        EXPECT_EQ(start, bank->capacity);
        DeleteBank(bank);
    }
}

TEST_F(BankTest, GrowingWithinTheCapacityAllocatesNothing) {
    Bank* bank = NewBank(1);
    std::uint8_t** chunks = bank->chunks;
    std::uint8_t* first = bank->chunks[0];
    ResizeBank(bank, 1024);
    EXPECT_EQ(bank->chunks, chunks);
    EXPECT_EQ(bank->chunks[0], first);
    EXPECT_EQ(bank->size, 1024u);
    DeleteBank(bank);
}

TEST_F(BankTest, GrowingFrom1ByteTo2000000AndBackNeverMovesTheBytes) {
    Bank* bank = NewBank(1);
    const std::uint8_t mark = 0x5A;
    WriteBankBytes(bank, &mark, 0, 1);
    std::uint8_t* first = bank->chunks[0];

    ResizeBank(bank, 2000000);
    ASSERT_EQ(bank->size, 2000000u);
    EXPECT_EQ(bank->chunks[0], first) << "growth copies no contents";
    std::vector<std::uint8_t> expected(2000000, 0);
    expected[0] = mark;
    EXPECT_EQ(Contents(*bank), expected) << "new chunks start zeroed";

    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint8_t>(i * 7 + 1);
    WriteBankBytes(bank, expected.data(), 0, 2000000);
    EXPECT_EQ(Contents(*bank), expected);

    ResizeBank(bank, 1);
    EXPECT_EQ(ChunkSizes(*bank), std::vector<std::uint32_t>{1024});
    EXPECT_EQ(bank->chunks[0], first);
    EXPECT_EQ(Contents(*bank), std::vector<std::uint8_t>{expected[0]});

    // Growing back within the kept chunk shows what it held; the chunks added again start at 0.
    ResizeBank(bank, 2000000);
    std::vector<std::uint8_t> after = Contents(*bank);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 1024, expected.begin()));
    EXPECT_TRUE(std::all_of(after.begin() + 1024, after.end(), [](std::uint8_t b) { return b == 0; }));
    DeleteBank(bank);
}

TEST_F(BankTest, ReadsAndWritesAreClampedToTheSize) {
    Bank* bank = NewBank(1000);
    std::vector<std::uint8_t> pattern(1000);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i);
    WriteBankBytes(bank, pattern.data(), 0, 1000);

    struct Case {
        std::int32_t offset, count;
        std::int32_t from, copied;  // the bank offset of the first byte copied, and how many
    };
    for (const Case& c : {Case{990, 50, 990, 10}, Case{-20, 5, 0, 5}, Case{1000, 5, 0, 0}, Case{0x7fffffff, 5, 0, 0},
                          Case{10, 0, 0, 0}, Case{10, -1, 0, 0}, Case{0, 0x7fffffff, 0, 1000}}) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " count " << c.count);
        std::vector<std::uint8_t> out(1000, 0xEE);
        ReadBankBytes(bank, out.data(), c.offset, c.count);
        std::vector<std::uint8_t> expected(1000, 0xEE);
        std::copy(pattern.begin() + c.from, pattern.begin() + c.from + c.copied, expected.begin());
        EXPECT_EQ(out, expected);

        std::vector<std::uint8_t> ones(1000, 0xFF);
        WriteBankBytes(bank, ones.data(), c.offset, c.count);
        std::vector<std::uint8_t> written = pattern;
        std::fill(written.begin() + c.from, written.begin() + c.from + c.copied, 0xFF);
        EXPECT_EQ(Contents(*bank), written);
        EXPECT_EQ(bank->size, 1000u) << "writing never grows the bank";
        WriteBankBytes(bank, pattern.data(), 0, 1000);
    }
    ReadBankBytes(bank, nullptr, 0, 10);
    WriteBankBytes(bank, nullptr, 0, 10);
    EXPECT_EQ(Contents(*bank), pattern);
    DeleteBank(bank);
}

// Allocations of chunks and tables fail from the n-th one on.
int g_allocationsLeft = 0;
void* FailingAllocator(std::size_t count, std::size_t size) {
    return g_allocationsLeft-- > 0 ? std::calloc(count, size) : nullptr;
}

TEST_F(BankTest, WhenMemoryRunsOutTheBankKeepsItsChunksAndSize) {
    Bank* bank = NewBank(1);
    const std::uint8_t mark = 0x5A;
    WriteBankBytes(bank, &mark, 0, 1);
    std::uint8_t* first = bank->chunks[0];

    // Growing to 2,000,000 takes two tables and four chunks: fail each of them in turn.
    SetBankAllocator(FailingAllocator);
    for (int allowed = 0; allowed < 6; ++allowed) {
        SCOPED_TRACE(allowed);
        g_allocationsLeft = allowed;
        ResizeBank(bank, 2000000);
        EXPECT_EQ(bank->size, 1u);
        EXPECT_EQ(ChunkSizes(*bank), std::vector<std::uint32_t>{1024});
        EXPECT_EQ(bank->chunks[0], first);
        EXPECT_EQ(Contents(*bank), std::vector<std::uint8_t>{mark});
    }
    g_allocationsLeft = 6;
    ResizeBank(bank, 2000000);
    EXPECT_EQ(bank->size, 2000000u);

    // Shrinking below the last chunk takes two shorter tables.
    for (int allowed = 0; allowed < 2; ++allowed) {
        g_allocationsLeft = allowed;
        ResizeBank(bank, 1);
        EXPECT_EQ(bank->size, 2000000u);
        EXPECT_EQ(bank->chunkCount, 5u);
    }
    // A new bank that cannot get its chunks is not made, and leaves nothing behind.
    for (int allowed = 0; allowed < 6; ++allowed) {
        g_allocationsLeft = allowed;
        EXPECT_EQ(NewBank(2000000), nullptr);
        EXPECT_EQ(ListedBanks(), std::vector<Bank*>{bank});
    }
    g_allocationsLeft = 0;
    Bank* empty = NewBank(0);
    EXPECT_NE(empty, nullptr) << "a bank of size 0 needs no chunks";
    DeleteBank(empty);
    DeleteBank(bank);
}

TEST_F(BankTest, BanksAreListedInOrderOfCreationUntilFreedOrShutDown) {
    Bank* a = NewBank(10);
    Bank* b = NewBank(0);
    Bank* c = NewBank(600000);
    EXPECT_EQ(ListedBanks(), (std::vector<Bank*>{a, b, c}));
    for (Bank* bank : {a, b, c}) {
        EXPECT_EQ(bank->header.tag(), HandleType::Memory);
        EXPECT_EQ(bank->header.self(), reinterpret_cast<std::uintptr_t>(bank));
        EXPECT_TRUE(IsLiveRecord(reinterpret_cast<std::uintptr_t>(bank), HandleType::Memory));
    }

    // An internal owner destructs a bank and frees the record itself.
    DestructBank(b);
    EXPECT_EQ(b->header.tag(), HandleType::None);
    EXPECT_EQ(b->header.self(), 0u);
    EXPECT_FALSE(IsLiveRecord(reinterpret_cast<std::uintptr_t>(b), HandleType::Memory));
    EXPECT_EQ(ListedBanks(), (std::vector<Bank*>{a, c}));
    delete b;

    ShutdownBanks();
    EXPECT_EQ(ListedBanks(), std::vector<Bank*>{});
    EXPECT_FALSE(IsLiveRecord(reinterpret_cast<std::uintptr_t>(a), HandleType::Memory));
    EXPECT_FALSE(IsLiveRecord(reinterpret_cast<std::uintptr_t>(c), HandleType::Memory));
    ShutdownBanks();  // nothing left to free
}

}  // namespace
}  // namespace orv
