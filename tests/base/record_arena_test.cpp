#include "base/record_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

}  // namespace
}  // namespace orv
