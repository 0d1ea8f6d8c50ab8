#pragma once
// The stop of a command whose family this build does not have.

namespace orv::host {

// Ends the program with a message naming the command `name`, whose family this build does not have.
[[noreturn]] void StopUnbuiltCommand(const char* name);

}  // namespace orv::host
