// Number texts and the reading of numbers from texts, which every string command and conversion
// shares.

#include "host/compiled/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orv {

using namespace orv::host;
namespace {

// The two ends of the 32-bit range, at which parsing and truncation clamp.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(NumberText, TwelveDecimalsWithoutTrailingZerosOrPoint) {
    struct Case {
        double value;
        const char* text;
    };
    // Rounding happens at the twelfth decimal: 7e-13 rounds up to 0.000000000001, while 1e-13
    // rounds to zero. The sign survives that, hence "-0". The single 0.1f widened to double is
    // about 0.1000000014901, whose twelfth decimal is a zero and is dropped, which leaves
    // 0.10000000149.
    for (const Case& c : {Case{1.5, "1.5"}, Case{2, "2"}, Case{0, "0"}, Case{-0.0, "-0"}, Case{-2.5, "-2.5"},
                          Case{100, "100"}, Case{1e-13, "0"}, Case{-1e-13, "-0"},
                          Case{0.0000000000007, "0.000000000001"}, Case{123456789.125, "123456789.125"},
                          Case{1.0 / 3, "0.333333333333"}, Case{static_cast<double>(0.1f), "0.10000000149"}}) {
        host::NumberText text(c.value);
        EXPECT_STREQ(text.c_str(), c.text) << c.value;
        EXPECT_EQ(text.size(), std::string(c.text).size()) << c.value;
    }
}

// The largest double is about 1.797e308, so its text needs 309 digits before the point. Parsing
// the text gives back the very same double, which shows that no digit was lost or padded.
TEST(NumberText, TheWholeIntegerPartOfTheLargestDouble) {
    host::NumberText text(-std::numeric_limits<double>::max());
    ASSERT_EQ(text.size(), 310u);  // sign and 309 digits; the zero decimals and the point go
    EXPECT_EQ(std::string(text.c_str(), 4), "-179");
    EXPECT_EQ(host::ParseDoubleText(text.c_str()), -std::numeric_limits<double>::max());
}

TEST(NumberText, IntegerTexts) {
    // The smallest integer is in the list because its positive counterpart does not fit 32 bits,
    // so a conversion that negates first would overflow.
    for (std::int32_t value : {0, 7, -7, kMax, kMin})
        EXPECT_EQ(host::IntegerText(value).c_str(), std::to_string(value));
    // Ten digits and the sign make 11 characters, the longest text a 32-bit integer can have.
    EXPECT_EQ(host::IntegerText(kMin).size(), 11u);
}

TEST(NumberText, LeadingIntegerOfATextClampedToThe32BitRange) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Leading white space and one sign are accepted, and parsing stops at the first character that
    // is no decimal digit: "0x1F" gives 0 and "-2.9" gives -2. Null and texts without digits give
    // 0. The longest digit runs exceed 64 bits too, so clamping cannot rely on a wider integer.
    for (const Case& c :
         {Case{" 42abc", 42}, Case{"abc", 0}, Case{"", 0}, Case{nullptr, 0}, Case{"12abc", 12}, Case{"-2.9", -2},
          Case{"+17", 17}, Case{"\t\n-0", 0}, Case{"0x1F", 0}, Case{"2147483647", kMax}, Case{"2147483648", kMax},
          Case{"99999999999", kMax}, Case{"-2147483648", kMin}, Case{"-2147483649", kMin},
          Case{"-99999999999999999999999", kMin}, Case{"99999999999999999999999", kMax}}) {
        EXPECT_EQ(host::ParseIntegerText(c.text), c.value) << (c.text ? c.text : "(null)");
    }
}

// The leading number counts and the rest is ignored: "  1e3x" gives 1000. Null and texts without a
// number give zero.
TEST(NumberText, DoublesAndSingleFloatsFromTexts) {
    EXPECT_EQ(host::ParseDoubleText("12abc"), 12.0);
    EXPECT_EQ(host::ParseDoubleText("-2.9"), -2.9);
    EXPECT_EQ(host::ParseDoubleText("  1e3x"), 1000.0);
    EXPECT_EQ(host::ParseDoubleText("abc"), 0.0);
    EXPECT_EQ(host::ParseDoubleText(nullptr), 0.0);
    EXPECT_EQ(host::ParseFloatText("0.1"), 0.1f);
    EXPECT_EQ(host::ParseFloatText("-2.9"), -2.9f);
    // Beyond the single range the rounding gives infinities, below it zero.
    EXPECT_EQ(host::ParseFloatText("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(host::ParseFloatText("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(host::ParseFloatText("1e-50"), 0.0f);
}

TEST(NumberText, TruncationTowardZeroSaturatesOutsideThe32BitRange) {
    struct Case {
        double value;
        std::int32_t result;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 2147483647.9 and -2147483648.9 lie outside the range only by their fraction and truncate to
    // its ends, while 2147483648.0 and -2147483649.0 are the first whole values beyond it. A plain
    // C++ cast of such values, of infinities or of NaN is undefined, so the function has to settle
    // them itself; NaN gives 0.
    for (const Case& c : {Case{-2.9, -2}, Case{2.9, 2}, Case{-0.5, 0}, Case{2147483647.9, kMax},
                          Case{2147483648.0, kMax}, Case{3e9, kMax}, Case{inf, kMax}, Case{-2147483648.9, kMin},
                          Case{-2147483649.0, kMin}, Case{-3e9, kMin}, Case{-inf, kMin}, Case{std::nan(""), 0}}) {
        EXPECT_EQ(host::TruncateToInt32(c.value), c.result) << c.value;
    }
}

}  // namespace
}  // namespace orv
