// The keys a terminal's bytes stand for, fed one byte at a time as reads may split them.

#include "platform/console/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::platform::console {
namespace {

// The keys as a short text: C(x) a character, E Enter, B Backspace, N a key without a character.
std::string Describe(const std::vector<TerminalKey>& keys) {
    // Keys are joined by single spaces, and a character is copied byte for byte, so broken UTF-8
    // can be compared exactly as it was fed in.
    std::string text;
    for (const TerminalKey& key : keys) {
        if (!text.empty()) text += ' ';
        switch (key.kind) {
            case KeyKind::kCharacter:
                text += "C(" + key.character + ")";
                break;
            case KeyKind::kEnter:
                text += "E";
                break;
            case KeyKind::kBackspace:
                text += "B";
                break;
            case KeyKind::kNoCharacter:
                text += "N";
                break;
        }
    }
    return text;
}

// Each call starts a fresh decoder, so nothing half read carries over from one case to the next.
// Finish stands for a pause in the input and settles what is incomplete: "\xE2\x82" has two bytes
// of a three-byte character and comes out as one C holding both.
std::string Decode(const std::string& bytes, bool pause) {
    TerminalKeyDecoder decoder;
    std::vector<TerminalKey> keys;
    for (char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte), keys);
    if (pause) decoder.Finish(keys);
    return Describe(keys);
}

// Each case is fed byte by byte; with `pause`, input then pauses (Finish).
TEST(TerminalKeys, BytesBecomeTheKeysTheyStandFor) {
    // The expected keys use the notation of Describe. The bytes are built from plain literals,
    // which end at the first NUL, so a case containing a zero byte would need an explicit length.
    struct Case {
        const char* what;
        std::string bytes;
        bool pause;
        std::string keys;
    };
    // A byte that breaks off a sequence still counts as a key itself: "\x1b[12\x01" gives N for
    // the cut sequence and N for the control byte, and a carriage return in that place gives N E.
    // The literal "\xC3" "a" is split because a hex escape takes every hex digit after it, so
    // joined up the "a" would become part of the number.
    const Case cases[] = {
        {"letters and Backspace as DEL", "ab\x7f", false, "C(a) C(b) B"},
        {"Backspace as Ctrl+H", "\x08", false, "B"},
        {"a tab is a character", "\t", false, "C(\t)"},
        {"Ctrl with a letter types nothing", "\x01\x04", false, "N N"},
        {"Enter as a line feed, twice", "\n\n", false, "E E"},
        {"Enter as a carriage return, twice", "\r\r", false, "E E"},
        {"a CR LF pair is one Enter", "x\r\ny", false, "C(x) E C(y)"},
        {"an arrow key", "\x1b[A", false, "N"},
        {"an arrow with modifiers", "\x1b[1;5C", false, "N"},
        {"a function key with a number", "\x1b[15~", false, "N"},
        {"a function key in SS3 form", "\x1bOP", false, "N"},
        {"a Linux console function key", "\x1b[[A", false, "N"},
        {"Escape and then a letter (Alt+letter)", "\x1bx", false, "N C(x)"},
        {"Escape twice, then an arrow", "\x1b\x1b[B", false, "N N"},
        {"a sequence broken by a control byte", "\x1b[12\x01", false, "N N"},
        {"a sequence broken by Enter", "\x1b[3\r", false, "N E"},
        {"two-byte UTF-8", "\xC3\xA9", false, "C(\xC3\xA9)"},
        {"three-byte UTF-8", "\xE2\x82\xAC!", false, "C(\xE2\x82\xAC) C(!)"},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", false, "C(\xF0\x9F\x98\x80)"},
        {"a character cut short keeps its byte",
         "\xC3"
         "a",
         false, "C(\xC3) C(a)"},
        {"a stray continuation byte", "\xA9", false, "C(\xA9)"},
        {"a byte that starts no character", "\xFF", false, "C(\xFF)"},
        {"a lone Escape is the Escape key", "\x1b", true, "N"},
        {"a cut control sequence", "\x1b[1;", true, "N"},
        {"a cut SS3 sequence", "\x1bO", true, "N"},
        {"a cut character keeps its bytes", "\xE2\x82", true, "C(\xE2\x82)"},
        {"nothing half read", "ab", true, "C(a) C(b)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, c.pause), c.keys) << c.what;
}

TEST(TerminalKeys, TheCarriageReturnOfAPairIsRememberedAcrossReadsUntilReset) {
    TerminalKeyDecoder decoder;
    std::vector<TerminalKey> keys;
    decoder.Feed('\r', keys);
    decoder.Finish(keys);  // a pause between the two bytes
    // The carriage return already counted as Enter, so this line feed must add nothing. Finish
    // settles half-read keys but must not forget that return, or a pair split between two reads
    // would press Enter twice.
    decoder.Feed('\n', keys);
    EXPECT_EQ(Describe(keys), "E");

    keys.clear();
    decoder.Feed('\r', keys);
    // Reset does drop the memory of the carriage return, so the line feed after it is an Enter of
    // its own and the result is two.
    decoder.Reset();
    decoder.Feed('\n', keys);
    EXPECT_EQ(Describe(keys), "E E");
}

}  // namespace
}  // namespace orv::platform::console
