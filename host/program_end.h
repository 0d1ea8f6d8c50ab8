#pragma once
#include <cstdint>

namespace orv {

// Carries control from wherever the program is ended back to the application's run operation.
// Only the run operation catches it; engine code never swallows it with catch (...).
struct ProgramEndJump {};

// Ends the program. On the main thread, outside user callbacks, once the run operation has saved
// its end point, this leaves by throwing ProgramEndJump and does not return. It returns 0 when it
// cannot end the program from here: inside a user callback, before the run operation started, or
// when the end was already under way.
std::int32_t EndProgram(bool request);

}  // namespace orv
