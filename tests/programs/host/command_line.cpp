// A program that shows its command line in a notice.
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("line.tsl", 1);
    char* line = nullptr;
    cmd.ReadCommandLine(&line);
    cmd.Notice(line != nullptr ? line : "no command line", 1, 0, 0, "Command line");
    cmd.Free(line);
}
