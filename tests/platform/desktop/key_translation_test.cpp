// The display's UTF-8 text read as the window system's Latin-1: each Latin-1 character written in
// the fewest bytes is read as its byte; every other character, broken sequence or stray byte as one
// '?'.
#include "platform/desktop/key_translation.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::platform::desktop {
namespace {

TEST(DisplayText, Utf8ReadsAsLatin1WithEachOtherCharacterOrBrokenSequenceAsAQuestionMark) {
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
    };
    for (const Case& c : cases) EXPECT_EQ(Latin1OfUtf8(c.utf8), c.latin1) << c.utf8;
}

}  // namespace
}  // namespace orv::platform::desktop
