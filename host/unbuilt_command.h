#pragma once
#include <cstdint>

namespace orv {

// Ends the program with a message naming command `index`, whose family this build does not have.
[[noreturn]] void StopUnbuiltCommand(std::uint32_t index);

}  // namespace orv
