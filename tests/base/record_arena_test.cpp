#include "base/record_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "platform/system/large_pages.h"

namespace orv {
namespace {

// Sanitizer builds take records from the general heap, which reuses blocks as it sees fit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kArena = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kArena = false;
#else
constexpr bool kArena = true;
#endif
#else
constexpr bool kArena = true;
#endif

bool LineAligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 64 == 0; }

// Blocks of the sizes records have (and the edges of the size classes) start on a cache line, do
// not overlap each other when all are live, and keep what was written into them.
TEST(RecordArena, LiveBlocksAreAlignedAndApart) {
    const std::size_t sizes[] = {1, 63, 64, 65, 1600, 4416, 16384, 16385, 40000};
    struct Live {
        unsigned char* block;
        std::size_t size;
    };
    std::vector<Live> live;
    for (int round = 0; round < 3; ++round)
        for (std::size_t size : sizes) {
            auto* block = static_cast<unsigned char*>(AllocRecord(size));
            ASSERT_NE(block, nullptr) << size;
            EXPECT_TRUE(LineAligned(block)) << size;
            std::memset(block, static_cast<int>(live.size() & 0xFF), size);
            live.push_back({block, size});
        }
    for (std::size_t i = 0; i < live.size(); ++i) {
        for (std::size_t k = 0; k < live[i].size; ++k)
            ASSERT_EQ(live[i].block[k], static_cast<unsigned char>(i & 0xFF)) << "block " << i << " byte " << k;
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            const bool apart =
                live[i].block + live[i].size <= live[j].block || live[j].block + live[j].size <= live[i].block;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    for (const Live& l : live) FreeRecord(l.block, l.size);
}

// A freed block serves the next request of its size class, not one of another class.
TEST(RecordArena, FreedBlockIsReusedWithinItsClass) {
    if (!kArena) GTEST_SKIP() << "records come from the general heap in sanitizer builds";
    void* first = AllocRecord(4416);
    ASSERT_NE(first, nullptr);
    FreeRecord(first, 4416);
    void* other = AllocRecord(1600);
    EXPECT_NE(other, first);
    void* again = AllocRecord(4400);  // the same number of cache lines
    EXPECT_EQ(again, first);
    FreeRecord(again, 4400);
    FreeRecord(other, 1600);
    FreeRecord(nullptr, 64);
}

// Records of a class with its own allocation functions go through the arena, over-aligned ones
// included, and are destroyed and freed through a base pointer with a virtual destructor.
struct alignas(64) Base {
    ORV_RECORD_ARENA_OPERATORS
    virtual ~Base() = default;
    int value = 7;
};
struct Derived : Base {
    char payload[3000] = {};
};

TEST(RecordArena, ClassOperatorsPlaceAndFreeDerivedRecords) {
    Base* record = new (std::nothrow) Derived();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(LineAligned(record));
    EXPECT_EQ(record->value, 7);
    delete record;
    // The freed block is the next one of its class.
    Base* next = new Derived();
    if (kArena) {
        EXPECT_EQ(next, record);
    }
    delete next;
}

// Blocks of one size class enough to fill `chunks` chunks of the heap, in the order they were cut.
std::vector<unsigned char*> MakeBlocks(std::size_t chunks, std::size_t size) {
    std::vector<unsigned char*> blocks(chunks * kRecordChunkBytes / size + 1);
    for (unsigned char*& block : blocks) {
        block = static_cast<unsigned char*>(AllocRecord(size));
        if (block == nullptr) ADD_FAILURE() << "no memory";
    }
    return blocks;
}

constexpr std::size_t kRecordSize = 4416;  // an entity-sized record

// Records made by the hundred thousand and all killed again: the heap's memory falls back to what
// it held before, plus at most its reserve of free chunks. Making them again reuses the memory.
TEST(RecordArena, KilledRecordsGiveTheirChunksBack) {
    if (!kArena) GTEST_SKIP() << "records come from the general heap in sanitizer builds";
    const std::size_t before = RecordHeapCommittedBytes();
    const std::size_t reserve = kRecordReserveChunks * kRecordChunkBytes;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<unsigned char*> blocks = MakeBlocks(4, kRecordSize);
        EXPECT_GE(RecordHeapCommittedBytes(), before + 2 * kRecordChunkBytes);
        for (unsigned char* block : blocks) FreeRecord(block, kRecordSize);
        EXPECT_LE(RecordHeapCommittedBytes(), before + reserve);
    }
}

// Chunks that still hold a live record stay, with the record as it was written, while the chunks
// emptied around them go back; the records made afterwards take other memory than the live ones.
TEST(RecordArena, LiveRecordsSurviveTheGiveBackAroundThem) {
    if (!kArena) GTEST_SKIP() << "records come from the general heap in sanitizer builds";
    std::vector<unsigned char*> blocks = MakeBlocks(5, kRecordSize);
    // The first and last 64 blocks stay live; the five chunks' worth between them go.
    constexpr std::size_t kKept = 64;
    const std::size_t n = blocks.size();
    auto kept = [&](std::size_t i) { return i < kKept || i >= n - kKept; };
    auto pattern = [](std::size_t i) { return static_cast<unsigned char>(i * 7 + 1); };
    for (std::size_t i = 0; i < n; ++i)
        if (kept(i)) std::memset(blocks[i], pattern(i), kRecordSize);
    auto expectKeptIntact = [&] {
        for (std::size_t i = 0; i < n; ++i) {
            if (!kept(i)) continue;
            for (std::size_t k = 0; k < kRecordSize; ++k)
                ASSERT_EQ(blocks[i][k], pattern(i)) << "block " << i << " byte " << k;
        }
    };
    const std::size_t peak = RecordHeapCommittedBytes();
    for (std::size_t i = kKept; i < n - kKept; ++i) FreeRecord(blocks[i], kRecordSize);
    // At least three chunks held only freed blocks; all but the reserve went back.
    EXPECT_LE(RecordHeapCommittedBytes(), peak - (3 - kRecordReserveChunks) * kRecordChunkBytes);
    expectKeptIntact();

    std::set<unsigned char*> live;
    for (std::size_t i = 0; i < n; ++i)
        if (kept(i)) live.insert(blocks[i]);
    for (std::size_t i = kKept; i < n - kKept; ++i) {
        blocks[i] = static_cast<unsigned char*>(AllocRecord(kRecordSize));
        ASSERT_NE(blocks[i], nullptr);
        auto after = live.lower_bound(blocks[i]);
        ASSERT_TRUE(after == live.end() || blocks[i] + kRecordSize <= *after) << i;
        ASSERT_TRUE(after == live.begin() || *std::prev(after) + kRecordSize <= blocks[i]) << i;
        blocks[i][0] = blocks[i][kRecordSize - 1] = 0xEE;
    }
    expectKeptIntact();
    for (unsigned char* block : blocks) FreeRecord(block, kRecordSize);
}

TEST(LargePages, BlockIsAlignedWritableAndZeroed) {
    auto* block = static_cast<unsigned char*>(platform::system::ReserveLargePages(1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % platform::system::kLargePageBytes, 0u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[platform::system::kLargePageBytes - 1], 0);
    block[0] = 1;
    block[platform::system::kLargePageBytes - 1] = 2;
    EXPECT_EQ(block[0] + block[platform::system::kLargePageBytes - 1], 3);
    EXPECT_EQ(platform::system::ReserveLargePages(0), nullptr);
}

// After a large kill, a program that makes and kills records of another size in turn keeps the
// memory it uses: from the second round on, making them again takes no more memory and killing them
// gives none back.
TEST(RecordArena, ChurnAfterALargeKillKeepsItsChunk) {
    if (!kArena) GTEST_SKIP() << "records come from the general heap in sanitizer builds";
    std::vector<unsigned char*> many = MakeBlocks(4, kRecordSize);
    for (unsigned char* block : many) FreeRecord(block, kRecordSize);
    constexpr std::size_t kOtherSize = 1600;
    std::vector<void*> churn(2000);
    std::size_t settled = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (void*& block : churn) {
            block = AllocRecord(kOtherSize);
            ASSERT_NE(block, nullptr);
        }
        if (round > 0) {
            EXPECT_EQ(RecordHeapCommittedBytes(), settled) << "made again";
        }
        for (void* block : churn) FreeRecord(block, kOtherSize);
        if (round > 0) {
            EXPECT_EQ(RecordHeapCommittedBytes(), settled) << "killed again";
        }
        settled = RecordHeapCommittedBytes();
    }
}

// Discarded large pages read as zero when touched again; the pages next to them keep their bytes.
TEST(LargePages, DiscardedPagesReadAsZeroAndTheRestStays) {
    const std::size_t page = platform::system::kLargePageBytes;
    auto* block = static_cast<unsigned char*>(platform::system::ReserveLargePages(2 * page));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 2 * page);
    platform::system::DiscardLargePages(block, page);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[page - 1], 0);
    EXPECT_EQ(block[page], 0x5A);
    EXPECT_EQ(block[2 * page - 1], 0x5A);
    block[0] = 3;
    EXPECT_EQ(block[0], 3);
}

}  // namespace
}  // namespace orv
