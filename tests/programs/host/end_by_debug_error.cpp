// A program that shows a notice, then ends with DebugError; the notice after it must never show.
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("debug_error.tsl", 2);
    cmd.Notice("main ran", 1, 2, 0, "First");
    orv::program::At("debug_error.tsl", 3);
    cmd.DebugError("stopped on purpose");
    orv::program::At("debug_error.tsl", 4);
    cmd.Notice("after DebugError", 1, 2, 0, "Never");
}
