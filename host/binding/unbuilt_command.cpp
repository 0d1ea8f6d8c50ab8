/*
 * Puts the command's name into a fixed sentence and ends the program by passing that text to
 * StopWithDebugError.
 */
#include "host/binding/unbuilt_command.h"

#include <string>

#include "host/faults/debug_error.h"

namespace orv::host {

void StopUnbuiltCommand(const char* name) {
    std::string text = "The command ";
    text += name;
    text += " is not available in this build of the engine.";
    StopWithDebugError(text.c_str());
}

}  // namespace orv::host
