/*
 * Converts between an argument list and a single command-line text with Windows quoting.
 * CommandLineToArgv splits a text, ArgvToCommandLine builds one that splits back into the same
 * list, and GetCommandLine passes the process's own arguments through the latter. The quoting in
 * AppendQuoted mirrors the backslash rule of the splitter, so a change to one needs the matching
 * change in the other.
 */
#include "platform/system/command_line.h"

#include <fstream>
#include <iterator>

namespace orv::platform::system {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

// Backslashes are counted and held back until the next character shows whether they must be
// doubled: a\"b is written as "a\\\"b".
void AppendQuoted(std::string& out, const std::string& argument) {
    out += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote gets one of its own.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');  // before the closing quote
    out += '"';
}

}  // namespace

std::vector<std::string> CommandLineToArgv(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && IsBlank(text[i])) ++i;
        if (i == n) break;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || !IsBlank(text[i]))) {
            const char c = text[i];
            if (c == '\\') {
                std::size_t end = i;
                while (end < n && text[end] == '\\') ++end;
                const std::size_t count = end - i;
                if (end < n && text[end] == '"') {
                    argument.append(count / 2, '\\');
                    // An even run leaves the quote for the next turn, where it opens or closes a
                    // quoted part; an odd one uses it up here.
                    if (count % 2 == 1) {
                        argument += '"';
                        ++end;
                    }
                } else {
                    argument.append(count, '\\');
                }
                i = end;
            } else if (c == '"') {
                // The text "a""b c" splits into a"b and c: the pair adds a quote and ends the
                // quoted part, so the blank separates.
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    argument += '"';
                    ++i;
                }
                quoted = !quoted;
                ++i;
            } else {
                argument += c;
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string ArgvToCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        // An empty first argument has already put two quotes into the line, so its separator is
        // not lost.
        if (!line.empty()) line += ' ';
        if (NeedsQuotes(argument))
            AppendQuoted(line, argument);
        else
            line += argument;
    }
    return line;
}

std::string GetCommandLine() {
    // The kernel's copy of the arguments, each ended by a zero byte.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    // A file that cannot be opened gives no bytes, and so an empty line.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        arguments.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return ArgvToCommandLine(arguments);
}

}  // namespace orv::platform::system
