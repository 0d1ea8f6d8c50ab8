#pragma once
// Which commands the command script calls and how: the commands it leaves out, each with the
// reason, those whose numbers it keeps small and those whose texts it keeps on the loopback
// address.

#include <string_view>

namespace orv::fuzz {

// True for a command the script never calls (command_choice.cpp says why for each).
bool IsSetAside(std::string_view name);

// True for a command whose numbers the script keeps small (command_choice.cpp says why), by its
// name and its family.
bool TakesSmallNumbers(std::string_view name, std::string_view family);

// True for a command whose texts name a network host: the script gives it the loopback address.
bool TakesHostName(std::string_view name);

}  // namespace orv::fuzz
