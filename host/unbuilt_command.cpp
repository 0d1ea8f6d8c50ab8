/*
 * Looks the index up in the command catalogue, using "(unknown)" for one out of range, and stops
 * with the message.
 */
#include "host/unbuilt_command.h"

#include <string>

#include "host/command_tables.h"
#include "host/debug_error.h"

namespace orv {

void StopUnbuiltCommand(std::uint32_t index) {
    std::string text = "The command ";
    text += index < kCommandCount ? kCommandCatalogue[index].name : "(unknown)";
    text += " is not available in this build of the engine.";
    StopWithDebugError(text.c_str());
}

}  // namespace orv
