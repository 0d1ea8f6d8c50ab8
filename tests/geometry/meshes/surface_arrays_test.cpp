// Surface arrays: a surface grown a block at a time keeps its contents and moves only now and then;
// an array asked for less keeps its first bytes.
#include "geometry/meshes/surface_arrays.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace orv::geometry::test {
namespace {

// The byte at `i` of the pattern every step writes.
std::uint8_t PatternAt(std::size_t i) { return static_cast<std::uint8_t>(i * 131 + (i >> 8)); }

// Ten vertices of 64 bytes a step, as surfaces grow, up to 2 MB: every byte written stays, and the
// array moves a few dozen times at most, not once a step (3,276 steps).
TEST(SurfaceArrays, GrowingByBlocksKeepsContentsAndMovesRarely) {
    constexpr std::size_t kStep = 640;
    constexpr std::size_t kSteps = (std::size_t{2} << 20) / kStep;
    auto* array = static_cast<std::uint8_t*>(ResizeSurfaceArray(nullptr, kStep));
    ASSERT_NE(array, nullptr);
    int moves = 0;
    for (std::size_t step = 1; step <= kSteps; ++step) {
        if (step > 1) {
            auto* grown = static_cast<std::uint8_t*>(ResizeSurfaceArray(array, step * kStep));
            ASSERT_NE(grown, nullptr);
            if (grown != array) ++moves;
            array = grown;
        }
        for (std::size_t i = (step - 1) * kStep; i < step * kStep; ++i) array[i] = PatternAt(i);
    }
    EXPECT_LE(moves, 40);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < kSteps * kStep; ++i) wrong += array[i] != PatternAt(i) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
    FreeSurfaceArray(array);
}

// Shrinking: a little less stays in place; far less moves into a smaller block with the first bytes.
TEST(SurfaceArrays, ShrinkingKeepsTheFirstBytes) {
    constexpr std::size_t kBytes = 64 * 1024;
    auto* array = static_cast<std::uint8_t*>(AllocSurfaceArray(kBytes));
    ASSERT_NE(array, nullptr);
    for (std::size_t i = 0; i < kBytes; ++i) array[i] = PatternAt(i);
    EXPECT_EQ(ResizeSurfaceArray(array, kBytes - 640), array);
    auto* small = static_cast<std::uint8_t*>(ResizeSurfaceArray(array, 640));
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, array);
    for (std::size_t i = 0; i < 640; ++i) ASSERT_EQ(small[i], PatternAt(i)) << i;
    FreeSurfaceArray(small);
}

}  // namespace
}  // namespace orv::geometry::test
