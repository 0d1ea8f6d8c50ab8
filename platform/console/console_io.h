#pragma once
// The console's input and output: the process's standard input and output, or two descriptors that
// a test chose. Input is never waited for: a read takes what has arrived and says when there is
// nothing yet, so that a caller can keep the engine running between polls.
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace orv::platform::console {

// The descriptors the console uses from now on (not owned); tests give a terminal or a pipe here.
void UseConsoleDescriptors(int input, int output);
// Back to standard input (0) and standard output (1).
void UseStandardDescriptors();

// Whether the console's output descriptor is open: a console can be had only then.
bool ConsoleOutputIsOpen();
// Whether the console's input is a terminal (then keys come in raw mode and typed-ahead input can
// be discarded); otherwise its bytes are read as they come.
bool ConsoleInputIsTerminal();

enum class WriteStatus {
    kWritten,
    kHungUp,  // the reader is gone: a broken pipe, or a terminal that was hung up
    kFailed,
};
// Writes every byte to the console's output. A broken pipe is reported, never raised as a signal.
WriteStatus WriteConsoleBytes(std::string_view bytes);

enum class ReadStatus {
    kBytes,        // `count` bytes were read
    kNothing,      // nothing has arrived yet
    kEnded,        // the end of input, or a hang-up: nothing more will come
    kUnavailable,  // there is no input to read (the descriptor is not open)
};
struct ReadResult {
    ReadStatus status = ReadStatus::kNothing;
    std::size_t count = 0;
};
// Reads up to `size` bytes of what has arrived, without waiting.
ReadResult ReadConsoleBytes(char* buffer, std::size_t size);

// Drops what was typed but not read yet, when the input is a terminal; other input is left alone.
void DiscardTypedAhead();

// Key input while the object lives: when the input is a terminal, its line editing and echo are off
// (each key arrives as typed, and nothing shows but what the caller writes); Ctrl+C and the
// terminal's output processing stay as they were. The terminal's settings come back at the end.
class RawKeyInput {
 public:
    RawKeyInput();
    ~RawKeyInput();
    RawKeyInput(const RawKeyInput&) = delete;
    RawKeyInput& operator=(const RawKeyInput&) = delete;

 private:
    bool changed_ = false;
    int descriptor_ = -1;
    termios saved_{};  // the terminal's settings before
};

}  // namespace orv::platform::console
