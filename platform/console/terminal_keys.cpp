/*
 * Turns a terminal's bytes into keys with a state machine that takes one byte at a time. A byte
 * outside any sequence goes through FeedGround, which adds a key at once or opens an escape
 * sequence or a multi-byte character; the bytes after it meet Feed's other states until the key is
 * complete. Finish closes a key that was left half-way, so it belongs after a pause in the input,
 * not after a read that merely split a sequence.
 */
#include "platform/console/terminal_keys.h"

namespace orv::platform::console {
namespace {

constexpr std::uint8_t kEscape = 0x1B;

void Add(std::vector<TerminalKey>& keys, KeyKind kind, std::string character = {}) {
    keys.push_back(TerminalKey{kind, std::move(character)});
}

// The length of the UTF-8 character that starts with `byte`; 1 for a byte that starts none.
std::size_t CharacterLength(std::uint8_t byte) {
    // 0xC0, 0xC1 and 0xF5 upwards do not occur in UTF-8, so they start no character, like the
    // continuation bytes. 0xE2 opens a character of three bytes, such as E2 82 AC.
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 1;
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void TerminalKeyDecoder::Feed(std::uint8_t byte, std::vector<TerminalKey>& keys) {
    switch (state_) {
        case State::kGround:
            FeedGround(byte, keys);
            return;
        case State::kEscape:
            if (byte == '[') {
                state_ = State::kControlSequence;
                controlSequenceStarted_ = false;
            } else if (byte == 'O') {
                state_ = State::kShiftThree;
            } else if (byte == kEscape) {
                // The state stays kEscape, as the second Escape may open a sequence: ESC ESC [ A
                // makes two keys.
                Add(keys, KeyKind::kNoCharacter);  // Escape pressed twice
            } else {
                // Escape and then a key of its own (Alt with a key sends the same).
                Add(keys, KeyKind::kNoCharacter);
                state_ = State::kGround;
                FeedGround(byte, keys);
            }
            return;
        case State::kControlSequence:
            if (byte == '[' && !controlSequenceStarted_) {
                state_ = State::kControlSequenceBracket;  // the Linux console's "ESC [ [ A" function keys
                return;
            }
            controlSequenceStarted_ = true;
            // Parameters are not kept, as the whole sequence becomes one kNoCharacter: ESC [ 1 ; 5
            // C adds its key at the C.
            if (byte >= 0x20 && byte <= 0x3F) return;  // parameters and intermediates
            state_ = State::kGround;
            Add(keys, KeyKind::kNoCharacter);
            if (byte < 0x40 || byte > 0x7E) FeedGround(byte, keys);  // not a final byte: the sequence broke off
            return;
        case State::kControlSequenceBracket:
        case State::kShiftThree:
            state_ = State::kGround;
            Add(keys, KeyKind::kNoCharacter);
            // The byte that broke the sequence still counts: ESC O and a carriage return give a
            // kNoCharacter and then Enter.
            if (byte < 0x40 || byte > 0x7E) FeedGround(byte, keys);
            return;
        case State::kCharacter:
            if (IsContinuation(byte)) {
                pending_.push_back(static_cast<char>(byte));
                if (pending_.size() == needed_) {
                    state_ = State::kGround;
                    Add(keys, KeyKind::kCharacter, std::move(pending_));
                    // A moved-from string has unspecified contents, so it is emptied before its
                    // next use.
                    pending_.clear();
                }
                return;
            }
            // A character cut short keeps the bytes it has; the new byte starts afresh.
            state_ = State::kGround;
            Add(keys, KeyKind::kCharacter, std::move(pending_));
            pending_.clear();
            FeedGround(byte, keys);
            return;
    }
}

void TerminalKeyDecoder::FeedGround(std::uint8_t byte, std::vector<TerminalKey>& keys) {
    // The flag is read before it is replaced, so CR LF makes one Enter and CR LF LF makes two.
    const bool pairEnd = afterCarriageReturn_ && byte == '\n';
    afterCarriageReturn_ = byte == '\r';
    if (pairEnd) return;
    if (byte == '\r' || byte == '\n') {
        Add(keys, KeyKind::kEnter);
    } else if (byte == 0x7F || byte == 0x08) {
        Add(keys, KeyKind::kBackspace);
    } else if (byte == kEscape) {
        state_ = State::kEscape;
    } else if (byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
        Add(keys, KeyKind::kCharacter, std::string(1, static_cast<char>(byte)));
    } else if (byte < 0x20) {
        Add(keys, KeyKind::kNoCharacter);  // Ctrl with a letter
    } else if (const std::size_t length = CharacterLength(byte); length > 1) {
        state_ = State::kCharacter;
        needed_ = length;
        pending_.assign(1, static_cast<char>(byte));
    } else {
        Add(keys, KeyKind::kCharacter, std::string(1, static_cast<char>(byte)));  // a byte that starts no character
    }
}

// afterCarriageReturn_ outlives the pause, so a line feed that arrives late still joins its
// carriage return.
void TerminalKeyDecoder::Finish(std::vector<TerminalKey>& keys) {
    switch (state_) {
        case State::kGround:
            return;
        case State::kCharacter:
            Add(keys, KeyKind::kCharacter, std::move(pending_));
            pending_.clear();
            break;
        default:
            Add(keys, KeyKind::kNoCharacter);
            break;
    }
    state_ = State::kGround;
}

void TerminalKeyDecoder::Reset() {
    state_ = State::kGround;
    afterCarriageReturn_ = false;
    pending_.clear();
}

}  // namespace orv::platform::console
