// A program that names an error channel and passes a window handle that is no window.
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE_WITH_CHANNEL(2, 0, "errors.log")

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("channel.tsl", 7);
    cmd.Notice("never shown", 1, 1, 0x7ffd12340000, "");
    orv::program::At("channel.tsl", 8);
    cmd.Notice("after the report", 1, 1, 0, "");
}
