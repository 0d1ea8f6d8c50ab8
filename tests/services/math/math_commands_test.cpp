// The numeric and random commands called through a bound command table, as compiled code calls
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "gen/client_commands.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using namespace orv::host;
namespace {

// Calls the numeric, bit and random commands through a bound table and compares them with values
// picked at the edges: 32-bit limits, NaN, zero divisors and large shift counts. The commands
// under test are plain functions of their arguments except the random ones, which share a
// generator state kept per thread. In the random tests the order of calls therefore matters, since
// an expected value depends on the seed and on how many draws were taken before it.
class MathCommands : public ::testing::Test {
 protected:
    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

// The first draws of the C runtime's generator from state 1.
const std::vector<std::int32_t> kDrawsFromSeedOne = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};

TEST_F(MathCommands, FloorAndCeilRoundThroughA32BitIntegerWithoutOverflowAtItsLimits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, floor, ceil;
    };
    // Near the limits floats are sparse: 2147483520 is the largest one below 2^31, and -2147483904
    // is the next one below -2^31. The first must come back unchanged and the second is held at
    // the limit. NaN gives 0.
    for (const Case& c :
         {Case{-2.5f, -3, -2}, Case{-2.0f, -2, -2}, Case{2.7f, 2, 3}, Case{2.1f, 2, 3}, Case{-2.7f, -3, -2},
          Case{0.0f, 0, 0}, Case{-0.5f, -1, 0}, Case{0.5f, 0, 1}, Case{-2147483648.0f, -2147483648.0f, -2147483648.0f},
          Case{2147483520.0f, 2147483520.0f, 2147483520.0f}, Case{-2147483904.0f, -2147483648.0f, -2147483648.0f},
          // Beyond the range the 32-bit limit, or one past it, as a float.
          Case{3e9f, 2147483648.0f, 2147483648.0f}, Case{-3e9f, -2147483648.0f, -2147483648.0f},
          Case{std::numeric_limits<float>::infinity(), 2147483648.0f, 2147483648.0f}, Case{nan, 0, 0}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(cmd.Floor(c.x), c.floor);
        // EXPECT_EQ takes -0 and 0 as equal, so the ceiling of -0.5 may carry either sign.
        EXPECT_EQ(cmd.Ceil(c.x), c.ceil);
    }
}

TEST_F(MathCommands, SignAbsoluteValueAndSquareRoot) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(cmd.Sgn(-0.0f), 0);
    EXPECT_EQ(cmd.Sgn(nan), 0);
    // Values this small would become 0 in a conversion to an integer, so the sign has to come from
    // the float itself.
    EXPECT_EQ(cmd.Sgn(1e-30f), 1);
    EXPECT_EQ(cmd.Sgn(-1e-30f), -1);
    EXPECT_EQ(cmd.Abs(-2.5f), 2.5f);
    EXPECT_EQ(cmd.Abs(3.0f), 3.0f);
    // Negative input and NaN give 0 here, where the C library's square root would give NaN.
    EXPECT_EQ(cmd.Sqr(-4.0f), 0.0f);
    EXPECT_EQ(cmd.Sqr(nan), 0.0f);
    EXPECT_EQ(cmd.Sqr(16.0f), 4.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cmd.Pi()), std::bit_cast<std::uint32_t>(3.1415927f));
}

TEST_F(MathCommands, ModKeepsTheSignOfTheDividendAndNeverTraps) {
    struct Case {
        std::int32_t a, b, mod;
    };
    // A zero divisor and INT_MIN by -1 are undefined for the C++ operator and trap on x86, yet the
    // command has to return 0 for them. For the sign rule, -7 is 3 * -2 - 1, so the result is -1
    // and not 2.
    for (const Case& c : {Case{-7, 3, -1}, Case{7, -3, 1}, Case{7, 3, 1}, Case{-7, -3, -1}, Case{6, 3, 0},
                          Case{7, 0, 0}, Case{INT_MIN, 0, 0}, Case{INT_MIN, -1, 0}, Case{5, -1, 0},
                          Case{INT_MIN, 3, -2}, Case{INT_MAX, INT_MIN, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << c.a << " mod " << c.b);
        EXPECT_EQ(cmd.Mod(c.a, c.b), c.mod);
    }
}

TEST_F(MathCommands, TrigonometryWorksInDegrees) {
    struct Case {
        float value, expected;
    };
    for (const Case& c : {Case{cmd.Sin(90), 1}, Case{cmd.Sin(30), 0.5f}, Case{cmd.Cos(60), 0.5f},
                          Case{cmd.Cos(180), -1}, Case{cmd.Tan(45), 1}, Case{cmd.ASin(1), 90}, Case{cmd.ACos(-1), 180},
                          Case{cmd.ATan(1), 45}, Case{cmd.ATan2(1, 0), 90}, Case{cmd.ATan2(-1, -1), -135},
                          Case{cmd.Exp(0), 1}, Case{cmd.Log(cmd.Exp(2)), 2}, Case{cmd.Log10(1000), 3}}) {
        // The tolerance is absolute up to 1 and relative above it: 2e-6 for 0.5, but 3.6e-4 for
        // 180.
        EXPECT_NEAR(c.value, c.expected, 2e-6f * std::max(1.0f, std::abs(c.expected)));
    }
    EXPECT_EQ(cmd.ATan2(1, 0), 90.0f);
    EXPECT_TRUE(std::isinf(cmd.Log(0))) << "outside the domain the C library's value";
}

TEST_F(MathCommands, ShiftsUseTheLowFiveBitsOfTheCount) {
    struct Case {
        std::int32_t sal, shr, sar;
        std::int32_t a, n;
    };
    // The expected results come first in a case, then the value and the count. A count of 33 acts
    // as 1, -1 as 31 and 32 as 0. For -1 by 28, Shr fills with zeros and gives 15, while Sar
    // copies the sign and stays -1.
    for (const Case& c : {Case{2, 0, 0, 1, 33}, Case{-268435456, 15, -1, -1, 28}, Case{-64, 0x3FFFFFFC, -4, -16, 2},
                          Case{INT_MIN, 0, 0, 1, 31}, Case{0, 1, -1, INT_MIN, -1},
                          Case{0x12345678, 0x12345678, 0x12345678, 0x12345678, 32}}) {
        SCOPED_TRACE(testing::Message() << c.a << " by " << c.n);
        EXPECT_EQ(cmd.Sal(c.a, c.n), c.sal);
        EXPECT_EQ(cmd.Shr(c.a, c.n), c.shr);
        EXPECT_EQ(cmd.Sar(c.a, c.n), c.sar);
    }
    EXPECT_EQ(cmd.Xor(0xF0F0, 0xFF00), 0x0FF0);
    EXPECT_EQ(cmd.Xor(-1, INT_MIN), INT_MAX);
}

TEST_F(MathCommands, RandFollowsTheRecurrenceFromItsSeed) {
    cmd.SetRandSeed(1);
    // The range 0 to 32767 spans 32768 values, as many as a draw can take, so the remainder leaves
    // the draw unchanged and the raw sequence shows.
    for (std::int32_t draw : kDrawsFromSeedOne) EXPECT_EQ(cmd.Rand(0, 32767), draw);

    cmd.SetRandSeed(1);
    EXPECT_EQ(cmd.Rand(0, 99), 41);
    EXPECT_EQ(cmd.Rand(5, 5), 5) << "an empty span takes no draw";
    EXPECT_EQ(cmd.Rand(10, 1), 10);
    // This is the second draw, 18467, which shows that the two calls before it took none. 18467
    // mod 21 is 8, so the result is -2.
    EXPECT_EQ(cmd.Rand(-10, 10), -10 + 18467 % 21);
    // Spans wider than the draws: the whole 32-bit range wraps to a span of 0 and the draw is added.
    EXPECT_EQ(cmd.Rand(INT_MIN, INT_MAX), INT_MIN + 6334);
    EXPECT_EQ(cmd.Rand(INT_MAX - 1, INT_MAX), INT_MAX - 1 + 26500 % 2);
}

TEST_F(MathCommands, RandFDrawsOnAGridInsideItsRange) {
    EXPECT_EQ(cmd.RandF(1.0f, 1.0f), 1.0f);
    EXPECT_EQ(cmd.RandF(2.0f, 1.0f), 2.0f);

    // Seeding comes after the calls with an empty range, so the numbers below do not depend on
    // whether those draw. A call with a real range takes two draws, one for whole units and one
    // for a fraction in steps of 1/10000.
    cmd.SetRandSeed(1);
    // Span 0.5: no whole units (the first draw, 41, is spent on them), fraction 18467 mod 5001.
    EXPECT_NEAR(cmd.RandF(0.0f, 0.5f), 0.3464f, 1e-6f);
    // Span 3: two whole units and up to 1.0 of fraction: 6334 mod 3 = 1, 26500 mod 10001 = 6498.
    EXPECT_NEAR(cmd.RandF(10.0f, 13.0f), 11.6498f, 2e-5f);

    for (int i = 0; i < 20000; ++i) {
        const float value = cmd.RandF(0.0f, 0.5f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 0.5f);
    }
    // The first span, 6e38, is beyond the largest float, and the second has more whole units than
    // a 32-bit integer can count. Just the bounds are checked here.
    for (const auto& [low, high] : {std::pair{-3e38f, 3e38f}, std::pair{0.0f, 1e20f}, std::pair{-1.5f, 1e-4f}}) {
        const float value = cmd.RandF(low, high);
        EXPECT_GE(value, low);
        EXPECT_LE(value, high);
    }
}

TEST_F(MathCommands, EveryThreadHasItsOwnGeneratorStartingAtOne) {
    cmd.SetRandSeed(12345);
    const std::int32_t first = cmd.Rand(0, 32767);
    std::vector<std::int32_t> threadDraws;
    std::thread([&] {
        for (std::size_t i = 0; i < 3; ++i) threadDraws.push_back(cmd.Rand(0, 32767));
        // Reseeding as the thread's last act would reset the outer sequence if the state were
        // shared: the draw after the join would then be 41 and differ from the replay below.
        cmd.SetRandSeed(1);
    }).join();
    EXPECT_EQ(threadDraws, std::vector<std::int32_t>(kDrawsFromSeedOne.begin(), kDrawsFromSeedOne.begin() + 3));
    const std::int32_t second = cmd.Rand(0, 32767);

    // This thread's sequence went on undisturbed by the other thread's draws and seed.
    cmd.SetRandSeed(12345);
    EXPECT_EQ(cmd.Rand(0, 32767), first);
    EXPECT_EQ(cmd.Rand(0, 32767), second);
}

}  // namespace
}  // namespace orv
