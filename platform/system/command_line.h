#pragma once
// Command lines as Windows programs write and read them: one text with the arguments separated by
// blanks, quoted where needed. Processes here get their arguments as a list; these turn a list into
// such a text and back.
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::system {

// Splits a text of arguments the way the C run-time of a Windows program does:
// - arguments are separated by spaces and tabs;
// - double quotes group blanks into an argument and may start or end anywhere inside one; inside
//   quotes, a pair of double quotes gives one literal double quote and ends the quoted part;
// - 2n backslashes before a double quote give n backslashes and the quote groups; 2n + 1
//   backslashes before one give n backslashes and a literal double quote; backslashes anywhere
//   else are literal;
// - a text that ends inside quotes ends the last argument there.
std::vector<std::string> CommandLineToArgv(std::string_view text);

// Joins arguments into a text that CommandLineToArgv splits back into the same arguments: each is
// written as it is unless it is empty or holds a blank, a tab, a line break or a double quote, in
// which case it is quoted, with the backslashes that end up before a double quote doubled.
std::string ArgvToCommandLine(const std::vector<std::string>& arguments);

// The process's own command line: the program as it was started and its arguments, joined as
// above; empty when the system does not tell.
std::string GetCommandLine();

}  // namespace orv::platform::system
