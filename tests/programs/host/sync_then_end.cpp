// A program that runs a few main-loop steps, says how many reported "keep going", and ends with End;
// the notice after End must never show.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    int running = 0;
    for (int i = 0; i < 3; ++i) {
        orv::program::At("sync.tsl", 3);
        running += cmd.Sync(1, 1, 1);
    }
    orv::program::At("sync.tsl", 4);
    cmd.Pause(20);
    orv::program::At("sync.tsl", 5);
    std::string text = "Sync said go on " + std::to_string(running) + " times";
    cmd.Notice(text.c_str(), 1, 0, 0, "");
    orv::program::At("sync.tsl", 6);
    cmd.End(1);
    orv::program::At("sync.tsl", 7);
    cmd.Notice("after End", 1, 0, 0, "");
}
