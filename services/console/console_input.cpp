#include "services/console/console_input.h"

#include <vector>

#include "host/app/lifecycle/program_end.h"
#include "host/app/loop/main_loop.h"
#include "platform/console/console_io.h"
#include "platform/console/terminal_keys.h"
#include "services/console/console_line.h"
#include "services/console/console_state.h"

namespace orv::services::console {
namespace {

namespace io = platform::console;
using io::ReadStatus;

// Kept between reads: the line feed of a CR LF pair that ended one line must not end the next.
io::TerminalKeyDecoder g_decoder;

constexpr std::size_t kBatchBytes = 256;

// Ends the program when the console was closed. False when it is closed but the program cannot be
// ended from here (inside a user callback, say): the wait gives up instead of spinning.
bool StillOpen() {
    if (!IsConsoleClosed()) return true;
    host::EndProgram(true);
    return false;
}

// A terminal's batch is everything that has arrived; from other input one byte at a time, so that
// nothing past what the wait needs is used up.
io::ReadResult ReadBatch(char* buffer, bool terminal) {
    return io::ReadConsoleBytes(buffer, terminal ? kBatchBytes : 1);
}

// Reads what was typed before the wait began, one main-loop step after each batch, and drops it.
void DrainTypedAhead() {
    char buffer[kBatchBytes];
    while (StillOpen()) {
        const io::ReadResult read = ReadBatch(buffer, true);
        if (read.status == ReadStatus::kEnded) SetConsoleClosed(true);
        if (read.status != ReadStatus::kBytes) break;
        host::RunPause(1);
    }
    io::DiscardTypedAhead();
    g_decoder.Reset();
}

}  // namespace

void ResetConsoleInput() { g_decoder.Reset(); }

void WaitForConsoleKey(const char* prompt) {
    const bool terminal = io::ConsoleInputIsTerminal();
    io::RawKeyInput raw;
    if (terminal) DrainTypedAhead();
    WriteToConsole(prompt != nullptr ? prompt : "");
    char buffer[kBatchBytes];
    std::vector<io::TerminalKey> keys;
    while (StillOpen()) {
        const io::ReadResult read = ReadBatch(buffer, terminal);
        if (read.status == ReadStatus::kUnavailable) return;
        if (read.status == ReadStatus::kEnded) {
            SetConsoleClosed(true);
            continue;
        }
        if (read.status == ReadStatus::kBytes) {
            // On a terminal any key ends the wait, whatever its bytes; other input is taken key by key.
            if (terminal) return;
            g_decoder.Feed(static_cast<std::uint8_t>(buffer[0]), keys);
            if (!keys.empty()) return;
            continue;
        }
        if (!terminal) {
            g_decoder.Finish(keys);  // input paused after a lone Escape: that was the key
            if (!keys.empty()) return;
        }
        host::RunPause(1);
    }
}

bool ReadConsoleLine(const char* prompt, std::string& line) {
    const bool terminal = io::ConsoleInputIsTerminal();
    io::RawKeyInput raw;
    if (terminal) {
        io::DiscardTypedAhead();
        g_decoder.Reset();
    }
    WriteToConsole(prompt != nullptr ? prompt : "");
    // The typing shows on the terminal it is typed on; input from elsewhere is not echoed.
    const bool show = terminal && IsConsoleOpen();
    ConsoleLineEdit edit;
    char buffer[kBatchBytes];
    std::vector<io::TerminalKey> keys;
    std::string shown;
    bool complete = false;
    while (!complete) {
        if (!StillOpen()) return false;
        const io::ReadResult read = ReadBatch(buffer, terminal);
        if (read.status == ReadStatus::kUnavailable) return false;
        if (read.status == ReadStatus::kEnded) {
            SetConsoleClosed(true);
            continue;
        }
        keys.clear();
        if (read.status == ReadStatus::kNothing) {
            g_decoder.Finish(keys);  // input paused: a lone Escape is a key of its own
        } else {
            for (std::size_t i = 0; i < read.count; ++i) g_decoder.Feed(static_cast<std::uint8_t>(buffer[i]), keys);
        }
        // A completed line drops the rest of the batch.
        for (const io::TerminalKey& key : keys) {
            complete = edit.Apply(key, shown);
            if (show && !shown.empty() && !WriteToConsole(shown)) return false;
            if (complete) break;
        }
        // Other input goes on byte by byte without waiting while it has bytes.
        if (!complete && (terminal || read.status != ReadStatus::kBytes)) host::RunPause(1);
    }
    // To the start of the next row (the terminal's output processing adds the carriage return).
    if (show && !WriteToConsole("\n")) return false;
    line = edit.Text();
    return true;
}

}  // namespace orv::services::console
