// A program that puts a text on the user's clipboard, shows whether that succeeded, and ends.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("clipboard.tsl", 1);
    const std::int32_t stored = cmd.SetClipboardString("handed over by another run");
    cmd.Notice(std::to_string(stored).c_str(), 1, 0, 0, "Set");
}
