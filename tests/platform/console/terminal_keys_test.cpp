// The keys a terminal's bytes stand for, fed one byte at a time as reads may split them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/terminal_keys.h"

namespace orv::platform::console {
namespace {

// The keys as a short text: C(x) a character, E Enter, B Backspace, N a key without a character.
std::string Describe(const std::vector<TerminalKey>& keys) {
    std::string text;
    for (const TerminalKey& key : keys) {
        if (!text.empty()) text += ' ';
        switch (key.kind) {
            case KeyKind::kCharacter: text += "C(" + key.character + ")"; break;
            case KeyKind::kEnter: text += "E"; break;
            case KeyKind::kBackspace: text += "B"; break;
            case KeyKind::kNoCharacter: text += "N"; break;
        }
    }
    return text;
}

std::string Decode(const std::string& bytes, bool finish) {
    TerminalKeyDecoder decoder;
    std::vector<TerminalKey> keys;
    for (char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte), keys);
    if (finish) decoder.Finish(keys);
    return Describe(keys);
}

TEST(TerminalKeys, BytesBecomeTheKeysTheyStandFor) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string keys;
    };
    const Case cases[] = {
        {"letters and Backspace as DEL", "ab\x7f", "C(a) C(b) B"},
        {"Backspace as Ctrl+H", "\x08", "B"},
        {"a tab is a character", "\t", "C(\t)"},
        {"Ctrl with a letter types nothing", "\x01\x04", "N N"},
        {"Enter as a line feed, twice", "\n\n", "E E"},
        {"Enter as a carriage return, twice", "\r\r", "E E"},
        {"a CR LF pair is one Enter", "x\r\ny", "C(x) E C(y)"},
        {"an arrow key", "\x1b[A", "N"},
        {"an arrow with modifiers", "\x1b[1;5C", "N"},
        {"a function key with a number", "\x1b[15~", "N"},
        {"a function key in SS3 form", "\x1bOP", "N"},
        {"a Linux console function key", "\x1b[[A", "N"},
        {"Escape and then a letter (Alt+letter)", "\x1bx", "N C(x)"},
        {"Escape twice, then an arrow", "\x1b\x1b[B", "N N"},
        {"a sequence broken by a control byte", "\x1b[12\x01", "N N"},
        {"a sequence broken by Enter", "\x1b[3\r", "N E"},
        {"two-byte UTF-8", "\xC3\xA9", "C(\xC3\xA9)"},
        {"three-byte UTF-8", "\xE2\x82\xAC!", "C(\xE2\x82\xAC) C(!)"},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", "C(\xF0\x9F\x98\x80)"},
        {"a character cut short keeps its byte", "\xC3" "a", "C(\xC3) C(a)"},
        {"a stray continuation byte", "\xA9", "C(\xA9)"},
        {"a byte that starts no character", "\xFF", "C(\xFF)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, false), c.keys) << c.what;
}

TEST(TerminalKeys, APauseFinishesAKeyLeftHalfway) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string keys;
    };
    const Case cases[] = {
        {"a lone Escape is the Escape key", "\x1b", "N"},
        {"a cut control sequence", "\x1b[1;", "N"},
        {"a cut SS3 sequence", "\x1bO", "N"},
        {"a cut character keeps its bytes", "\xE2\x82", "C(\xE2\x82)"},
        {"nothing half read", "ab", "C(a) C(b)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, true), c.keys) << c.what;
}

TEST(TerminalKeys, TheCarriageReturnOfAPairIsRememberedAcrossReadsUntilReset) {
    TerminalKeyDecoder decoder;
    std::vector<TerminalKey> keys;
    decoder.Feed('\r', keys);
    decoder.Finish(keys);  // a pause between the two bytes
    decoder.Feed('\n', keys);
    EXPECT_EQ(Describe(keys), "E");

    keys.clear();
    decoder.Feed('\r', keys);
    decoder.Reset();
    decoder.Feed('\n', keys);
    EXPECT_EQ(Describe(keys), "E E");
}

}  // namespace
}  // namespace orv::platform::console
