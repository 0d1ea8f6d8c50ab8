// The block pool that bodies and constraints are made in: blocks in order, on lines of their own,
// reused once freed, never shared between two live objects while threads allocate and free.

#include "physics/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace orv::physics {
namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Objects made one after another lie one block apart, each on a 64-byte line; a freed block is
// the next one given; a class larger than the pool's blocks is refused.
TEST(BlockPool, BlocksFollowOneAnotherAndAFreedOneComesBackFirst) {
    struct Thing {
        double values[90];
        explicit Thing(double v) { std::fill(std::begin(values), std::end(values), v); }
    };
    BlockPool pool(sizeof(Thing));
    EXPECT_EQ(pool.BlockSize(), 768u);
    std::vector<Thing*> things;
    for (int i = 0; i < 20; ++i) things.push_back(NewPooled<Thing>(pool, i));
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(things[i], nullptr);
        EXPECT_EQ(Address(things[i]) % 64, 0u);
        EXPECT_EQ(things[i]->values[89], i);
        if (i > 0) {
            EXPECT_EQ(Address(things[i]) - Address(things[i - 1]), pool.BlockSize());
        }
    }
    Thing* freed = things[7];
    DeletePooled(pool, freed);
    Thing* again = NewPooled<Thing>(pool, 99.0);
    EXPECT_EQ(again, freed);
    EXPECT_EQ(things[8]->values[0], 8);  // the neighbours are untouched
    EXPECT_EQ(things[6]->values[89], 6);
    struct Larger {
        char bytes[1000];
    };
    EXPECT_EQ(NewPooled<Larger>(pool), nullptr);
    DeletePooled(pool, static_cast<Thing*>(nullptr));
}

// Four threads make and free blocks at once, far past one chunk: no block is given to two live
// owners (each writes its mark over its block and finds it intact before freeing it).
TEST(BlockPool, ThreadsNeverShareALiveBlock) {
    BlockPool pool(200);
    auto work = [&pool](std::uint64_t mark) {
        std::vector<std::uint64_t*> live;
        for (int round = 0; round < 3000; ++round) {
            auto* block = static_cast<std::uint64_t*>(pool.Allocate());
            ASSERT_NE(block, nullptr);
            std::fill(block, block + 200 / 8, mark);
            live.push_back(block);
            if (round % 3 == 2) {
                for (std::uint64_t* b : live) {
                    ASSERT_EQ(b[0], mark);
                    ASSERT_EQ(b[200 / 8 - 1], mark);
                    pool.Free(b);
                }
                live.clear();
            }
        }
        for (std::uint64_t* b : live) pool.Free(b);
    };
    std::vector<std::thread> threads;
    for (std::uint64_t t = 1; t <= 4; ++t) threads.emplace_back(work, t);
    for (std::thread& t : threads) t.join();
    // Every block handed out at the end is one of the freed ones, and distinct.
    std::set<void*> seen;
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(seen.insert(pool.Allocate()).second);
}

}  // namespace
}  // namespace orv::physics
