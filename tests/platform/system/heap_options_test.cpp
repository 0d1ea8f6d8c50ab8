#include "platform/system/heap_options.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

namespace orv::platform::system {
namespace {

// Sanitizer builds replace the heap, and its options with it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif
#else
constexpr bool kOwnHeap = true;
#endif

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Large blocks made, cleared and freed over and over, in the sizes and alignments the graphics
// driver uses for its upload buffers and larger, settle in the heap: after the first rounds their
// pages are not faulted in anew (as a fresh mapping's are, once per 4 KB page, in every round).
TEST(HeapOptions, LargeBlocksMadeAgainAndAgainKeepTheirPages) {
    if (!kOwnHeap) GTEST_SKIP() << "the sanitizer's heap has its own options";
    ASSERT_TRUE(KeepLargeBlocksInHeap());
    struct Case {
        std::size_t alignment;
        std::size_t bytes;
    };
    const Case cases[] = {{4096, (std::size_t{1} << 20) + 4096}, {64, (std::size_t{1} << 20) + 64}, {4096, 8u << 20}};
    constexpr int kRounds = 32;
    constexpr int kLastRounds = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        long faults = 0;
        for (int round = 0; round < kRounds; ++round) {
            const long before = PageFaults();
            void* block = std::aligned_alloc(c.alignment, c.bytes);
            ASSERT_NE(block, nullptr);
            std::memset(block, round, c.bytes);
            if (round >= kRounds - kLastRounds) faults += PageFaults() - before;
            std::free(block);
        }
        EXPECT_LT(faults, static_cast<long>(c.bytes / 4096));
    }
}

}  // namespace
}  // namespace orv::platform::system
