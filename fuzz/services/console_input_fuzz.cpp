// Console input: the bytes a terminal or a pipe hands to the console, read as keys and edited into
// lines.
//
// Input: one byte whose low two bits say how many key waits come first (0 to 3), then the bytes
// of the console's input (the rest of the input).
//
// The keys and the line editing: whatever the bytes, a finished line holds only characters that
// were typed (no control bytes but the tab, no DEL, no part of an escape sequence); a line never
// grows by more than the bytes that made it.
// The commands, on a pipe that holds the bytes and then ends: the key waits and line reads use the
// bytes up without ever waiting for more, every line they give obeys the rules above, and the end
// of the bytes closes the console.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/console/console_io.h"
#include "platform/console/terminal_keys.h"
#include "services/console/console_input.h"
#include "services/console/console_line.h"
#include "services/console/console_state.h"

namespace orv::fuzz {
namespace {

namespace io = platform::console;

void CheckLine(std::string_view line, std::size_t bytesUsed) {
    ORV_FUZZ_CHECK(line.size() <= bytesUsed, "a line grew past the bytes that made it");
    for (char c : line) {
        const auto byte = static_cast<std::uint8_t>(c);
        ORV_FUZZ_CHECK(byte == '\t' || (byte >= 0x20 && byte != 0x7F), "a control byte reached a line");
    }
}

void CheckEditing(std::string_view bytes) {
    io::TerminalKeyDecoder decoder;
    services::console::ConsoleLineEdit edit;
    std::vector<io::TerminalKey> keys;
    std::string shown;
    std::size_t used = 0;
    for (char byte : bytes) {
        ++used;
        keys.clear();
        decoder.Feed(static_cast<std::uint8_t>(byte), keys);
        ORV_FUZZ_CHECK(keys.size() <= 2, "one byte made more than two keys");
        for (const io::TerminalKey& key : keys) {
            if (edit.Apply(key, shown)) {
                CheckLine(edit.Text(), used);
                edit = services::console::ConsoleLineEdit{};
                used = 0;
            }
        }
    }
    keys.clear();
    decoder.Finish(keys);
    for (const io::TerminalKey& key : keys) edit.Apply(key, shown);
    CheckLine(edit.Text(), used);
}

void CheckCommands(std::uint8_t keyWaits, std::string_view bytes) {
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) std::abort();
    // The pipes hold more than the longest input; what the console writes is never read.
    ::fcntl(output[1], F_SETFL, O_NONBLOCK);
    if (!bytes.empty() && ::write(input[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(input[1]);
    io::UseConsoleDescriptors(input[0], output[1]);
    services::console::ResetConsoleState();
    services::console::ResetConsoleInput();

    const client::CommandCells& cmd = Commands();
    for (int i = 0; i < keyWaits && !services::console::IsConsoleClosed(); ++i) cmd.SetConsoleWaitForKey("");
    std::size_t lines = 0;
    while (!services::console::IsConsoleClosed()) {
        bool none = false;
        const std::string line = TextOf([&](char** out) { cmd.SetConsoleWaitForInput(out, ""); }, &none);
        if (none) break;
        CheckLine(line, bytes.size());
        ORV_FUZZ_CHECK(++lines <= bytes.size(), "more lines than bytes");
    }
    ORV_FUZZ_CHECK(services::console::IsConsoleClosed(), "the end of the bytes did not close the console");

    services::console::ResetConsoleState();
    io::UseStandardDescriptors();
    ::close(input[0]);
    ::close(output[0]);
    ::close(output[1]);
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::InputReader in(data, size);
    const std::uint8_t keyWaits = in.Byte() & 3;
    const std::string_view bytes = in.Rest();
    orv::fuzz::CheckEditing(bytes);
    orv::fuzz::CheckCommands(keyWaits, bytes);
    return 0;
}
