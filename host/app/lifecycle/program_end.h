#pragma once
// Ending the program: the jump that carries control back to the run operation or to a program
// thread's top frame, and the decision whether to take it.
#include <cstdint>

namespace orv::host {

// Carries control from wherever the program is ended back to the application's run operation, or
// from wherever a program thread is ended back to the thread's top frame. Only those two catch
// it; engine code never swallows it with catch (...).
struct ProgramEndJump {};

// Ends the program. On the main thread, outside user callbacks, once the run operation has saved
// its end point, this leaves by throwing ProgramEndJump and does not return. On a program thread
// it ends that thread (ProgramEndJump again, caught by the thread's top frame) and, when `request`
// is set, has the main thread end the program at its next main-loop step. It returns 0 when it
// cannot end the program from here: inside a user callback, on a thread that is neither, before
// the run operation started, or when the end was already under way.
std::int32_t EndProgram(bool request);

// EndProgram's decision without the jump: does everything EndProgram does and gives true where
// EndProgram would throw. The run operation uses it when the main function returned, since
// control is back in its own frame already.
bool TakeProgramEnd(bool request);

}  // namespace orv::host
