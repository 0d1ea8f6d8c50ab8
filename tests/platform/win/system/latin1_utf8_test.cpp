// Text between UTF-8 and the window system's Latin-1: each Latin-1 character written in the fewest
// bytes is read as its byte; every other character, broken sequence or stray byte as one '?'. Code
// points are written in the fewest bytes.
#include "platform/win/system/latin1_utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::platform::win {
namespace {

TEST(Latin1Utf8, Utf8ReadsAsLatin1WithEachOtherCharacterOrBrokenSequenceAsAQuestionMark) {
    struct Case {
        const char* utf8;
        std::string latin1;
    };
    const Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F \xC2\xA0\xC3\xBF", "Gr\xFC\xDF \xA0\xFF"},
        {"\xE2\x82\xAC=\xF0\x9F\x98\x80", "?=?"},         // beyond Latin-1
        {"\xC3 \xA9\xE2\x82", "? ??"},                    // cut short; a stray continuation
        {"a\xC0\x80z", "a?z"},                            // an overlong zero byte
        {"\xC1\x81\xE0\x83\xBF\xF0\x80\x81\x81", "???"},  // overlong 'A', 0xFF and 'A'
        {"\xF8\x88\x80\x80\x80\xFF", "??????"},           // no lead byte of UTF-8
        {"", ""},
        {nullptr, ""},  // no text at all
    };
    for (const Case& c : cases) EXPECT_EQ(Latin1OfUtf8(c.utf8), c.latin1) << (c.utf8 ? c.utf8 : "(null)");
}

TEST(Latin1Utf8, CodePointsAreWrittenInTheFewestBytesAndLatin1TextComesBack) {
    struct Case {
        unsigned codePoint;
        std::string utf8;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xFF, "\xC3\xBF"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},  // past the last code point: nothing
    };
    for (const Case& c : cases) {
        std::string out = "x";
        AppendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + c.utf8) << std::hex << c.codePoint;
    }
    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    EXPECT_EQ(Utf8OfLatin1("caf\xE9").size(), 5u);
    EXPECT_EQ(Latin1OfUtf8(Utf8OfLatin1(every).c_str()), every);
}

}  // namespace
}  // namespace orv::platform::win
