#pragma once
// The keys that a terminal's bytes stand for. A terminal sends a typed character as its bytes
// (UTF-8 for characters beyond ASCII), Enter as a carriage return or a line feed, Backspace as
// DEL or Ctrl+H, and keys without a character (arrows, function keys, Escape) as escape sequences.
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform::console {

enum class KeyKind : std::uint8_t {
    kCharacter,  // `character` holds the character's bytes
    kEnter,
    kBackspace,
    kNoCharacter,  // arrows, function keys, Escape, control keys: they type nothing
};

struct TerminalKey {
    KeyKind kind = KeyKind::kNoCharacter;
    std::string character;
};

// Turns bytes into keys. Its state carries over between calls, so that a sequence split across two
// reads still makes one key.
class TerminalKeyDecoder {
 public:
    // Adds the keys that the byte completes (none, one, or two when the byte ends a broken
    // sequence and makes a key of its own) to `keys`.
    void Feed(std::uint8_t byte, std::vector<TerminalKey>& keys);
    // Input paused in the middle of a key: a lone Escape is the Escape key, a cut escape sequence a
    // key without a character, and the bytes of a cut character a character of their own.
    void Finish(std::vector<TerminalKey>& keys);
    // Forgets everything, the carriage return of a CR LF pair too.
    void Reset();

 private:
    enum class State : std::uint8_t {
        kGround,
        kEscape,
        kControlSequence,
        kControlSequenceBracket,
        kShiftThree,
        kCharacter
    };
    void FeedGround(std::uint8_t byte, std::vector<TerminalKey>& keys);

    State state_ = State::kGround;
    bool controlSequenceStarted_ = false;  // a byte followed "ESC ["
    bool afterCarriageReturn_ = false;     // a line feed now only completes the pair
    std::string pending_;                  // the bytes of a character so far
    std::size_t needed_ = 0;               // its length
};

}  // namespace orv::platform::console
